#pragma once

#include <string>
#include <string_view>
#include <vector>

/// INI files of sections and key=value lines. An operation that takes a file name loads the whole file and,
/// when it changes something, saves it again; false means that either failed or that what it was to change
/// is missing. Names compare exactly, and a commented-out line matches like an active one.
///
/// Loading raises std::out_of_range on a section header without its closing bracket.
class CIniFile {
 public:
  enum class CommentChar : char { Pound = '#', SemiColon = ';' };

  static constexpr char kActive = ' ';

  /// One significant line. Without a key it is a section header.
  struct Record {
    /// The comment lines directly above, each with its line break.
    std::string comments;
    char commented = kActive;
    std::string section;
    std::string key;
    std::string value;

    bool IsHeader() const { return key.empty(); }
  };
  using Records = std::vector<Record>;

  CIniFile() = delete;

  /// Leaves `records` untouched on failure. A file is settings: one that someone but this user or root may
  /// have written is not loaded, and neither is a FIFO or a device.
  static bool Load(const std::string& file, Records& records);
  /// Replaces the file in one step: a reader sees the old content or the new, and a failure leaves the old.
  static bool Save(const std::string& file, const Records& records);
  static bool Create(const std::string& file);

  // On loaded records, for many look-ups or changes with one Load and one Save.
  static std::string GetValue(std::string_view key, std::string_view section, const Records& records);
  static void SetValue(std::string_view key, std::string_view value, std::string_view section,
                       Records& records);
  static void AddSection(std::string_view section, Records& records);
  /// What Save writes.
  static std::string Text(const Records& records);

  // A file that cannot be loaded reads as empty.
  static std::string Content(const std::string& file);
  static std::vector<std::string> GetSectionNames(const std::string& file);
  static Records GetSections(const std::string& file);
  static Records GetSection(std::string_view section, const std::string& file);
  static Records GetRecord(std::string_view key, std::string_view section, const std::string& file);
  static std::string GetValue(std::string_view key, std::string_view section, const std::string& file);

  // Both are also true when the file cannot be loaded.
  static bool RecordExists(std::string_view key, std::string_view section, const std::string& file);
  static bool SectionExists(std::string_view section, const std::string& file);

  /// A new key becomes the first of its section; a new section goes to the end.
  static bool SetValue(std::string_view key, std::string_view value, std::string_view section,
                       const std::string& file);
  /// Does not look for a section of the same name.
  static bool AddSection(std::string_view section, const std::string& file);
  static bool RenameSection(std::string_view section, std::string_view newName, const std::string& file);
  static bool DeleteSection(std::string_view section, const std::string& file);
  static bool DeleteRecord(std::string_view key, std::string_view section, const std::string& file);

  static bool CommentRecord(CommentChar mark, std::string_view key, std::string_view section,
                            const std::string& file);
  static bool UnCommentRecord(std::string_view key, std::string_view section, const std::string& file);
  static bool CommentSection(CommentChar mark, std::string_view section, const std::string& file);
  static bool UnCommentSection(std::string_view section, const std::string& file);

  // Each line of `comments` must begin with '#' or ';'.
  static bool SetSectionComments(std::string_view comments, std::string_view section,
                                 const std::string& file);
  static bool SetRecordComments(std::string_view comments, std::string_view key, std::string_view section,
                                const std::string& file);

  /// Orders the sections by name and the keys within each. Keys above the first header are dropped.
  static bool Sort(const std::string& file, bool descending);
};

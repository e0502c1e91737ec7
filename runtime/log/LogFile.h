#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/FileDescriptor.h"
#include "runtime/files/NamedFile.h"

/// The trace log's file, opened by the first entry of each call and closed at its end.
///
/// OpenForWriting walks the way to it and judges every link and folder on it, once. The folder that holds the
/// file is then kept open, and so is the one that holds the link at the path's end, if there is one; a later
/// open checks on those folders only what can have changed since, that link, the entry at the file's name and
/// the file itself, and walks again when that check fails. So a link put in the file's place, or taken away,
/// takes effect at once. A file reached through /proc, as /dev/stdout is, is walked to at every open. A
/// regular file rolls over past 50 MiB, keeping one backup; a device never does. The log's lock guards it.
class LogFile {
 public:
  explicit LogFile(std::string path) : path_(std::move(path)) {}

  /// Opens the file for appending, making it, closed to others, when it is missing. False, with nothing open,
  /// when the path takes no log now (see MayLogTo).
  bool Open();
  void Close() { file_ = FileDescriptor(); }
  bool IsOpen() const { return static_cast<bool>(file_); }

  /// With one write(2); nothing when the file is not open.
  void Append(std::string_view entry);

 private:
  bool OpenAsJudged();
  bool LinkStands() const;
  bool OpenByWalking();
  void RollOver();

  const std::string path_;
  /// The folder that holds the open file, and the file's name in it.
  HeldFolder folder_;
  std::string name_;
  /// The link at the path's end, as it was when the way was judged.
  std::optional<WritePlace::LastLink> link_;
  /// Whether the next open may take what was judged without walking again.
  bool held_ = false;
  FileDescriptor file_;
  off_t size_ = 0;
  bool rolls_ = false;
};

#include "runtime/files/IniFile.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "runtime/files/NamedFile.h"
#include "runtime/files/OutputFile.h"
#include "runtime/text/Text.h"

namespace {

using Record = CIniFile::Record;
using Records = CIniFile::Records;

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kBlanks = " \t\n\r";

auto RecordSectionIs(std::string_view section) {
  return [=](const Record& record) { return record.section == section; };
}

auto RecordSectionKeyIs(std::string_view section, std::string_view key) {
  return [=](const Record& record) { return record.section == section && record.key == key; };
}

/// Turns trimmed lines into records. A line that is no header, key or comment is dropped.
class Parser {
 public:
  void AddLine(std::string_view line) {
    if (line.empty()) return;
    const bool active = line.front() != '#' && line.front() != ';';
    const char mark = active ? CIniFile::kActive : line.front();
    const std::string_view text = active ? line : Trim(line.substr(1), kBlanks);

    if (text.starts_with('[') && text.find(']') != npos) {
      section_ = text.substr(1, text.find(']') - 1);
      AddRecord(mark, {}, {});
    } else if (text.starts_with('[') && active) {
      throw std::out_of_range("a section header lacks its closing bracket");
    } else if (const size_t equals = text.find('='); equals != npos && equals != 0) {
      AddRecord(mark, text.substr(0, equals), text.substr(equals + 1));
    } else if (!active) {
      comments_.append(line).append("\n");
    }
  }

  Records Finish() { return std::move(records_); }

 private:
  void AddRecord(char mark, std::string_view key, std::string_view value) {
    records_.push_back({std::exchange(comments_, {}), mark, section_, std::string(key), std::string(value)});
  }

  Records records_;
  std::string comments_;
  std::string section_;
};

enum class ActiveMark { Written, Omitted };

std::string Format(const Records& records, ActiveMark activeMark) {
  std::string text;
  for (const Record& record : records) {
    text += record.comments;
    if (record.commented != CIniFile::kActive || activeMark == ActiveMark::Written) text += record.commented;
    text += record.IsHeader() ? "[" + record.section + "]\n" : record.key + "=" + record.value + "\n";
  }
  return text;
}

Records Loaded(const std::string& file) {
  Records records;
  CIniFile::Load(file, records);
  return records;
}

using Match = std::function<bool(const Record&)>;

Records Select(Records records, const Match& match) {
  std::erase_if(records, std::not_fn(match));
  return records;
}

Records KeysOf(const Records& records, std::string_view section) {
  return Select(records,
                [&](const Record& record) { return !record.IsHeader() && record.section == section; });
}

bool ExistsOrUnreadable(const std::string& file, const Match& match) {
  Records records;
  return !CIniFile::Load(file, records) || std::ranges::any_of(records, match);
}

/// Loads, and saves again when `change` answers true.
bool Edit(const std::string& file, const std::function<bool(Records&)>& change) {
  Records records;
  return CIniFile::Load(file, records) && change(records) && CIniFile::Save(file, records);
}

bool EditFirst(const std::string& file, const Match& match,
               const std::function<void(Records&, Records::iterator)>& change) {
  return Edit(file, [&](Records& records) {
    const auto found = std::ranges::find_if(records, match);
    if (found == records.end()) return false;
    change(records, found);
    return true;
  });
}

template <class Field, class Value>
bool SetInFirst(const std::string& file, const Match& match, Field Record::*field, const Value& value) {
  return EditFirst(file, match, [&](Records&, Records::iterator record) { (*record).*field = value; });
}

template <class Field, class Value>
bool SetInSection(const std::string& file, std::string_view section, Field Record::*field,
                  const Value& value) {
  return Edit(file, [&](Records& records) {
    for (Record& record : records) {
      if (record.section == section) record.*field = value;
    }
    return true;
  });
}

Records SortedBy(Records records, std::string Record::*field, bool descending) {
  std::ranges::stable_sort(records, {}, field);
  if (descending) std::ranges::reverse(records);
  return records;
}

}  // namespace

bool CIniFile::Load(const std::string& file, Records& records) {
  const auto content = LoadOwnFile(file);
  if (!content) return false;
  Parser parser;
  std::string_view rest = AsText(*content);
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    parser.AddLine(Trim(rest.substr(0, end), kBlanks));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  records = parser.Finish();
  return true;
}

std::string CIniFile::Text(const Records& records) {
  return Format(records, ActiveMark::Written);
}

bool CIniFile::Save(const std::string& file, const Records& records) {
  OutputFile output;
  return output.Open(FromUtf8(file).c_str()) && output.Write(AsBytes(Text(records))) && output.Commit();
}

bool CIniFile::Create(const std::string& file) {
  return Save(file, {});
}

std::string CIniFile::GetValue(std::string_view key, std::string_view section, const Records& records) {
  const auto found = std::ranges::find_if(records, RecordSectionKeyIs(section, key));
  return found == records.end() ? std::string() : found->value;
}

void CIniFile::SetValue(std::string_view key, std::string_view value, std::string_view section,
                        Records& records) {
  if (std::ranges::none_of(records, RecordSectionIs(section))) AddSection(section, records);
  auto record = std::ranges::find_if(records, RecordSectionKeyIs(section, key));
  if (record == records.end()) {
    const auto header = std::ranges::find_if(records, RecordSectionIs(section));
    record = records.insert(std::next(header), {.section = std::string(section), .key = std::string(key)});
  }
  record->value = value;
}

void CIniFile::AddSection(std::string_view section, Records& records) {
  records.push_back({.section = std::string(section)});
}

std::string CIniFile::Content(const std::string& file) {
  return Format(Loaded(file), ActiveMark::Omitted);
}

std::vector<std::string> CIniFile::GetSectionNames(const std::string& file) {
  std::vector<std::string> names;
  std::ranges::transform(GetSections(file), std::back_inserter(names), &Record::section);
  return names;
}

Records CIniFile::GetSections(const std::string& file) {
  return Select(Loaded(file), &Record::IsHeader);
}

Records CIniFile::GetSection(std::string_view section, const std::string& file) {
  return KeysOf(Loaded(file), section);
}

Records CIniFile::GetRecord(std::string_view key, std::string_view section, const std::string& file) {
  Records matching = Select(Loaded(file), RecordSectionKeyIs(section, key));
  if (!matching.empty()) matching.resize(1);
  return matching;
}

std::string CIniFile::GetValue(std::string_view key, std::string_view section, const std::string& file) {
  return GetValue(key, section, Loaded(file));
}

bool CIniFile::RecordExists(std::string_view key, std::string_view section, const std::string& file) {
  return ExistsOrUnreadable(file, RecordSectionKeyIs(section, key));
}

bool CIniFile::SectionExists(std::string_view section, const std::string& file) {
  return ExistsOrUnreadable(file, RecordSectionIs(section));
}

bool CIniFile::SetValue(std::string_view key, std::string_view value, std::string_view section,
                        const std::string& file) {
  return Edit(file, [&](Records& records) {
    SetValue(key, value, section, records);
    return true;
  });
}

bool CIniFile::AddSection(std::string_view section, const std::string& file) {
  return Edit(file, [&](Records& records) {
    AddSection(section, records);
    return true;
  });
}

bool CIniFile::RenameSection(std::string_view section, std::string_view newName, const std::string& file) {
  return SetInSection(file, section, &Record::section, newName);
}

bool CIniFile::DeleteSection(std::string_view section, const std::string& file) {
  return Edit(file, [&](Records& records) {
    std::erase_if(records, RecordSectionIs(section));
    return true;
  });
}

bool CIniFile::DeleteRecord(std::string_view key, std::string_view section, const std::string& file) {
  return EditFirst(file, RecordSectionKeyIs(section, key),
                   [](Records& records, Records::iterator record) { records.erase(record); });
}

bool CIniFile::CommentRecord(CommentChar mark, std::string_view key, std::string_view section,
                             const std::string& file) {
  return SetInFirst(file, RecordSectionKeyIs(section, key), &Record::commented, static_cast<char>(mark));
}

bool CIniFile::UnCommentRecord(std::string_view key, std::string_view section, const std::string& file) {
  return SetInFirst(file, RecordSectionKeyIs(section, key), &Record::commented, kActive);
}

bool CIniFile::CommentSection(CommentChar mark, std::string_view section, const std::string& file) {
  return SetInSection(file, section, &Record::commented, static_cast<char>(mark));
}

bool CIniFile::UnCommentSection(std::string_view section, const std::string& file) {
  return SetInSection(file, section, &Record::commented, kActive);
}

bool CIniFile::SetSectionComments(std::string_view comments, std::string_view section,
                                  const std::string& file) {
  return SetRecordComments(comments, "", section, file);
}

bool CIniFile::SetRecordComments(std::string_view comments, std::string_view key, std::string_view section,
                                 const std::string& file) {
  std::string lines(comments);
  if (!lines.empty() && !lines.ends_with('\n')) lines += '\n';
  return SetInFirst(file, RecordSectionKeyIs(section, key), &Record::comments, lines);
}

bool CIniFile::Sort(const std::string& file, bool descending) {
  return Edit(file, [&](Records& records) {
    Records sorted;
    for (const Record& header : SortedBy(Select(records, &Record::IsHeader), &Record::section, descending)) {
      sorted.push_back(header);
      std::ranges::move(SortedBy(KeysOf(records, header.section), &Record::key, descending),
                        std::back_inserter(sorted));
    }
    records = std::move(sorted);
    return !records.empty();
  });
}

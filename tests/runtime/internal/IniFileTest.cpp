/*
 * Checks the INI editor, whose functions take a file name and work on the file itself. One test
 * fixes how text is parsed and written back in normal form, one compares the whole file after each
 * kind of change, and one covers a file that is not there.
 */
#include "runtime/files/IniFile.h"

#include <gmock/gmock.h>

#include "tests/support/Files.h"

namespace {

using testing::ElementsAre;
using Ini = CIniFile;

const std::string kFile = "settings.ini";

TEST(IniFile, ReadsKeysCommentsAndBrackets) {
  WriteText(
      kFile,
      ";one\r\n# see [1]\n# [unclosed\n\n\t[Main] \na=1\n# b=2\nc = [x\nstray [ words\nd=e=[f]\n;[Off]\ng=3");
  // Blank lines and the stray words without "=" are dropped, and CRLF becomes LF. "# b=2" loses
  // its space because it is a record switched off, while "# see [1]" stays a plain comment.
  EXPECT_EQ(Ini::Content(kFile),
            ";one\n# see [1]\n# [unclosed\n[Main]\na=1\n#b=2\nc = [x\nd=e=[f]\n;[Off]\ng=3\n");
  EXPECT_THAT(Ini::GetSectionNames(kFile), ElementsAre("Main", "Off"));
  EXPECT_EQ(Ini::GetSection("Main", kFile).size(), 4u);
  EXPECT_EQ(Ini::GetRecord("b", "Main", kFile).at(0).commented, '#');
  // Spaces around "=" belong to the key and the value, and only the first "=" splits, as the next
  // line shows.
  EXPECT_EQ(Ini::GetValue("c ", "Main", kFile), " [x");
  EXPECT_EQ(Ini::GetValue("d", "Main", kFile), "e=[f]");
  // A commented section header still opens its section, so g belongs to Off and not to Main.
  EXPECT_EQ(Ini::GetValue("g", "Off", kFile), "3");
  EXPECT_FALSE(Ini::RecordExists("g", "Main", kFile));
  EXPECT_FALSE(Ini::SectionExists("main", kFile));

  WriteText(kFile, "[abc");
  EXPECT_THROW(Ini::Content(kFile), std::out_of_range);
}

TEST(IniFile, EachChangeWritesExactlyItsLines) {
  // The first column holds either a space or the comment sign, so switching a line on or off
  // replaces one character. The note above [A] belongs to that section: it is deleted and sorted
  // along with it.
  const std::string b = " [B]\n x=1\n y=2\n";
  const std::string a = "#note\n [A]\n;z=3\n";
  // A new key goes to the top of its section and a new section to the end of the file. AddSection
  // does not look for an existing one of that name. Sorting orders sections and records alike,
  // descending when the flag is true.
  const std::pair<bool (*)(), std::string> cases[] = {
      {[] { return Ini::SetValue("y", "9", "B", kFile); }, " [B]\n x=1\n y=9\n" + a},
      {[] { return Ini::SetValue("w", "9", "B", kFile); }, " [B]\n w=9\n x=1\n y=2\n" + a},
      {[] { return Ini::SetValue("w", "9", "C", kFile); }, b + a + " [C]\n w=9\n"},
      {[] { return Ini::AddSection("B", kFile); }, b + a + " [B]\n"},
      {[] { return Ini::RenameSection("B", "C", kFile); }, " [C]\n x=1\n y=2\n" + a},
      {[] { return Ini::DeleteSection("A", kFile); }, b},
      {[] { return Ini::DeleteRecord("x", "B", kFile); }, " [B]\n y=2\n" + a},
      {[] { return !Ini::DeleteRecord("x", "A", kFile); }, b + a},
      {[] { return Ini::CommentRecord(Ini::CommentChar::Pound, "x", "B", kFile); }, " [B]\n#x=1\n y=2\n" + a},
      {[] { return Ini::CommentSection(Ini::CommentChar::SemiColon, "B", kFile); }, ";[B]\n;x=1\n;y=2\n" + a},
      {[] { return Ini::UnCommentRecord("z", "A", kFile); }, b + "#note\n [A]\n z=3\n"},
      {[] { return Ini::UnCommentSection("A", kFile); }, b + "#note\n [A]\n z=3\n"},
      {[] { return Ini::SetSectionComments(";new", "B", kFile); }, ";new\n" + b + a},
      {[] { return Ini::SetRecordComments(";new\n", "y", "B", kFile); }, " [B]\n x=1\n;new\n y=2\n" + a},
      {[] { return Ini::Sort(kFile, false); }, a + b},
      {[] { return Ini::Sort(kFile, true); }, " [B]\n y=2\n x=1\n" + a},
      {[] { return Ini::Create(kFile) && !Ini::Sort(kFile, true); }, ""},
  };
  for (const auto& [change, expected] : cases) {
    // Each case starts from the same text, so the rows do not depend on their order.
    WriteText(kFile, b + a);
    EXPECT_TRUE(change()) << expected;
    EXPECT_EQ(ReadText(kFile), expected);
  }
}

TEST(IniFile, AMissingFileIsNotMadeByAChange) {
  Ini::Records records(1);
  EXPECT_FALSE(Ini::Load(kFile, records));
  EXPECT_FALSE(Ini::Load(".", records));
  // A failed load leaves the caller's records alone.
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(Ini::GetValue("a", "A", kFile), "");
  // With no file to read, both questions are answered with true, so that answer alone does not
  // prove that a value can be read.
  EXPECT_TRUE(Ini::RecordExists("a", "A", kFile) && Ini::SectionExists("A", kFile));
  EXPECT_FALSE(Ini::SetValue("a", "1", "A", kFile));
  EXPECT_FALSE(std::filesystem::exists(kFile));
}

}  // namespace

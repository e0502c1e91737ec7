/*
 * Pins down how wide text becomes UTF-8, code page 1252 and the ASCII string types, and how bytes
 * come back. The inner converters are tried first: the lenient ones drop or replace what they
 * can't write, while those named Exactly give no result at all. The last two tests go through the
 * outer functions, where a failure shows as a zero count or a null pointer. The tests share no
 * state.
 */
#include "runtime/text/Text.h"

#include <gtest/gtest.h>

#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "runtime/text/CodePages.h"
#include "tests/support/Process.h"

namespace {

TEST(Utf8, EncodesPairsAndDropsWhatIsNoCharacter) {
  // wchar_t has 32 bits here, so a character above U+FFFF may come as a surrogate pair or as one
  // unit, and both must give the same four bytes. The first row holds the ends of the one-, two-
  // and three-byte ranges. The letters y and z are no hex digits, so they end the escape before
  // them.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"\x7F\x80\x7FF\x800\xFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {L"\xD83D\xDE00z", "\xF0\x9F\x98\x80z"},
      {L"\x1F600z", "\xF0\x9F\x98\x80z"},
      {L"\xDE00y\xD83Dz\xD83D", "yz"},
      {L"\x110000y\x7FFFFFFFz\xFFFFFFFF", "yz"},
  };
  for (const auto& [wide, narrow] : cases) EXPECT_EQ(ToUtf8(wide), narrow);
  EXPECT_FALSE(EncodeUtf8(L"\xD83Dz", WC_ERR_INVALID_CHARS));
  EXPECT_EQ(ToUtf8Exactly(L"\xD83D\xDE00z\x10FFFF"), "\xF0\x9F\x98\x80z\xF4\x8F\xBF\xBF");
  for (const wchar_t* broken : {L"\xD83Dz", L"\xDE00", L"y\x110000", L"\xFFFFFFFF"}) {
    EXPECT_FALSE(ToUtf8Exactly(broken));
  }
}

TEST(Utf8, DecodesToPairsAndDropsInvalidSequences) {
  EXPECT_EQ(FromUtf8("я€\xF0\x9F\x98\x80"), L"я€\xD83D\xDE00");
  // In order: an overlong zero, a stray continuation byte, two cut sequences, an overlong U+07FF,
  // and 0x110000, one past the last code point.
  for (const std::string invalid :
       {"\xC0\x80", "\x80", "\xC3", "\xE2\x82", "\xE0\x9F\xBF", "\xF4\x90\x80\x80"}) {
    // A cut sequence must not swallow the z after it, and must vanish at the end of the text as
    // well.
    EXPECT_EQ(FromUtf8("y" + invalid + "z" + invalid), L"yz");
    EXPECT_FALSE(DecodeUtf8(invalid, MB_ERR_INVALID_CHARS));
  }
  // For UTF-8 this flag joins marks to their base, and q, which has no accented form, keeps its
  // mark. For code page 1252 the same flag splits é into two characters.
  EXPECT_EQ(DecodeUtf8("e\u0302\u0301и\u0306q\u0301", MB_COMPOSITE), L"\u1EBFйq\u0301");
}

TEST(Cp1252, AgreesWithIconvOnEveryByte) {
  const std::string undefined = "\x81\x8D\x8F\x90\x9D";
  std::string defined;
  for (int byte = 0; byte < 256; ++byte) {
    if (undefined.find(static_cast<char>(byte)) == std::string::npos) defined += static_cast<char>(byte);
  }
  EXPECT_EQ(ToUtf8(FromCp1252(defined)), RunProcess({"iconv -f CP1252 -t UTF-8", AsBytes(defined)}).output);
  // A byte without a character becomes the control character of the same value, which lets all 256
  // bytes survive the round trip below.
  EXPECT_EQ(FromCp1252(undefined), L"\x81\x8D\x8F\x90\x9D");
  EXPECT_EQ(ToCp1252(FromCp1252(defined + undefined)), defined + undefined);
  EXPECT_EQ(DecodeCp1252("\xE9\x8Az", MB_COMPOSITE), L"e\u0301S\u030Cz");
}

TEST(Cp1252, FlagsDecideWhatStandsForAMissingCharacter) {
  // U+0080 is not the byte 80, which stands for the euro sign. 0x10041 must not be cut to 16 bits,
  // which would leave 0x41, an A.
  const struct {
    std::wstring wide;
    uint32_t flags;
    std::string narrow;
  } cases[] = {
      {L"\u0100\u2212\u3000\uFF21?", 0, "A- A?"},
      {L"я\x80\x10041", 0, "###"},
      {L"\u0100é", WC_NO_BEST_FIT_CHARS, "#\xE9"},
      {L"e\u0301z", WC_COMPOSITECHECK, "\xE9z"},
      {L"b\u0323z", WC_COMPOSITECHECK, "b#z"},
      {L"b\u0323z", WC_COMPOSITECHECK | WC_DEFAULTCHAR, "#z"},
      {L"b\u0323z", WC_COMPOSITECHECK | WC_DISCARDNS, "bz"},
  };
  for (const auto& [wide, flags, narrow] : cases) {
    const Cp1252Text encoded = EncodeCp1252(wide, flags, '#');
    EXPECT_EQ(encoded.text, narrow);
    EXPECT_EQ(encoded.usedDefaultChar, narrow.find('#') != std::string::npos) << narrow;
  }
  EXPECT_TRUE(FitsCp1252(L"é€?"));
  EXPECT_EQ(ToCp1252Exactly(L"é€?"), "\xE9\x80?");
  for (const wchar_t* inexact : {L"\u0100", L"\u2212", L"\uFF45", L"я", L"\xD800", L"\x110000"}) {
    EXPECT_FALSE(FitsCp1252(inexact));
    EXPECT_FALSE(ToCp1252Exactly(inexact));
  }
}

TEST(AsciiSets, TakeEachCharacterOfTheirTypeAndNoOther) {
  std::wstring ascii;
  for (wchar_t character = 1; character < 0x80; ++character) ascii += character;
  const struct {
    AsciiSet set;
    std::wstring_view all;
  } sets[] = {
      {AsciiSet::Ia5, ascii},
      {AsciiSet::Printable, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 '()+,-./:=?"},
      {AsciiSet::Numeric, L"0123456789 "},
  };
  for (const auto& [set, all] : sets) {
    SCOPED_TRACE(static_cast<int>(set));
    EXPECT_EQ(ToAsciiExactly(set, all), ToUtf8(all));
    EXPECT_EQ(ToAsciiExactly(set, L""), "");
    // Each ASCII character outside the set, and what code page 1252 or a best fit would give a byte.
    for (const wchar_t other : ascii + L"\x80\xE9\xFF\u20AC\u0100\u2212\uFF14\u0430\xD800\x10000\x110000") {
      if (all.find(other) != std::wstring_view::npos) continue;
      // The leading 1 belongs to all three sets, so the character after it is what causes the
      // refusal.
      EXPECT_FALSE(ToAsciiExactly(set, std::wstring(L"1") + other)) << static_cast<uint32_t>(other);
    }
  }
}

TEST(Converters, KeepTheWin32Conventions) {
  char narrow[] = "....";
  wchar_t wide[] = L"....";
  int32_t used = 0;
  // A length of -1 counts the terminator: two bytes for я, one for z and one for the zero make 4.
  EXPECT_EQ(myWideCharToMultiByte(kCodePageUtf8, 0, L"яz", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(myWideCharToMultiByte(kCodePageUtf8, 0, L"z", 1, narrow, 4, nullptr, &used), 0);
  EXPECT_EQ(myWideCharToMultiByte(1251, 0, L"z", 1, narrow, 4, nullptr, nullptr), 0);
  // Three bytes are needed and two are there: the result is 0, yet what fits is written and the
  // replacement is reported. The dots left over show that no terminator follows.
  EXPECT_EQ(myWideCharToMultiByte(kCodePage1252, 0, L"яbc", 3, narrow, 2, nullptr, &used), 0);
  EXPECT_STREQ(narrow, "?b..");
  EXPECT_EQ(used, 1);

  EXPECT_EQ(myMultiByteToWideChar(kCodePageUtf8, 0, "z", 1, nullptr, 1), 0);
  EXPECT_EQ(myMultiByteToWideChar(kCodePageUtf8, 0, "z", 1, wide, -1), 0);
  EXPECT_EQ(myMultiByteToWideChar(kCodePageUtf8, 0, "яz", 3, wide, 2), 2);
  EXPECT_STREQ(wide, L"яz..");
}

TEST(Converters, CommonGivesNullForNoTextOrAnUnknownCodePage) {
  EXPECT_EQ(Common::ConvertWideCharToMultiByte(kCodePageUtf8, L""), nullptr);
  EXPECT_EQ(Common::ConvertMultiByteToWideChar(1251, "z"), nullptr);
  EXPECT_EQ(Common::ConvertWideCharToMultiByteStd(kCodePageUtf8, nullptr), "");
  EXPECT_STREQ(BlockPtr<char>(Common::ConvertWideCharToMultiByte(kCodePage1252, L"éя")).get(), "\xE9?");
  EXPECT_STREQ(BlockPtr<wchar_t>(Common::ConvertMultiByteToWideChar(kCodePageUtf8, "éя")).get(), L"éя");
}

}  // namespace

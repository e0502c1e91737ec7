/*
 * Gives the rest of the library its text conversions, strict and lossy, on top of the code-page
 * functions. The lossy ones choose flags under which a result is certain, while the strict ones
 * return nothing as soon as a character would be lost or replaced. The `Common` functions add the
 * choice of code page and the handling of null for C-style callers. Helpers for ASCII sets, PIN
 * checks, lower case and trimming work on the text directly, without a code page.
 */
#include "runtime/text/Text.h"

#include "base/Utf8.h"
#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "runtime/errors/Failure.h"
#include "runtime/text/CodePages.h"

std::string ToUtf8(std::wstring_view text) {
  // `value()` cannot throw here, because only a strict flag makes `EncodeUtf8` return nothing.
  return EncodeUtf8(text, 0).value();
}

std::optional<std::string> ToUtf8Exactly(std::wstring_view text) {
  return EncodeUtf8(text, WC_ERR_INVALID_CHARS);
}

std::wstring FromUtf8(std::string_view text) {
  return DecodeUtf8(text, 0).value();
}

std::string ToCp1252(std::wstring_view text) {
  return EncodeCp1252(text, 0).text;
}

std::wstring FromCp1252(std::string_view text) {
  return DecodeCp1252(text, 0);
}

std::optional<std::string> ToCp1252Exactly(std::wstring_view text) {
  // Without best fits a look-alike also counts as a default character, so the one flag reveals
  // both kinds of loss. A "?" in the text itself has its own byte and does not set it.
  Cp1252Text encoded = EncodeCp1252(text, WC_NO_BEST_FIT_CHARS);
  if (encoded.usedDefaultChar) return std::nullopt;
  // A member is not moved implicitly on return, so without the move the string would be copied.
  return std::move(encoded.text);
}

bool FitsCp1252(std::wstring_view text) {
  return ToCp1252Exactly(text).has_value();
}

namespace {

bool IsInPrintableSet(wchar_t character) {
  constexpr std::wstring_view kMarks = L" '()+,-./:=?";
  return (character >= L'A' && character <= L'Z') || (character >= L'a' && character <= L'z') ||
         (character >= L'0' && character <= L'9') || kMarks.find(character) != std::wstring_view::npos;
}

bool IsInSet(AsciiSet set, wchar_t character) {
  switch (set) {
    case AsciiSet::Ia5:
      // Where `wchar_t` is signed, the cast turns negative values into large ones, which then fail
      // the comparison.
      return static_cast<uint32_t>(character) < utf8::kFirstNonAscii;
    case AsciiSet::Printable:
      return IsInPrintableSet(character);
    case AsciiSet::Numeric:
      return character == L' ' || (character >= L'0' && character <= L'9');
  }
  return false;
}

}  // namespace

std::optional<std::string> ToAsciiExactly(AsciiSet set, std::wstring_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const wchar_t character : text) {
    if (!IsInSet(set, character)) return std::nullopt;
    // Loses nothing, since each of the sets lies within ASCII.
    narrow += static_cast<char>(character);
  }
  return narrow;
}

bool CheckPinText(const wchar_t* pin) {
  // Read in place: no copy of the PIN is made that would have to be wiped.
  for (std::wstring_view text = TextOrEmpty(pin); !text.empty();) {
    if (!utf8::TakeCodePoint(text)) {
      RecordError(Error::BadArgument);
      return false;
    }
  }
  return true;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& letter : lower) {
    // Bytes from 0x80 up never match, so UTF-8 sequences pass through unchanged.
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return lower;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  // When all is blank, `find_last_not_of` gives `npos`, and adding 1 wraps it to 0, which leaves
  // an empty view.
  text = text.substr(0, text.find_last_not_of(blanks) + 1);
  // The test for empty is needed: `find_first_not_of` would give `npos`, and `substr` would throw.
  return text.empty() ? text : text.substr(text.find_first_not_of(blanks));
}

namespace {

bool IsKnownCodePage(uint32_t codePage) {
  return codePage == kCodePage1252 || codePage == kCodePageUtf8;
}

}  // namespace

std::string Common::ConvertWideCharToMultiByteStd(uint32_t codePage, const wchar_t* text) {
  if (!text || !IsKnownCodePage(codePage)) return {};
  return codePage == kCodePageUtf8 ? ToUtf8(text) : ToCp1252(text);
}

std::wstring Common::ConvertMultiByteToWideCharStd(uint32_t codePage, const char* text) {
  if (!text || !IsKnownCodePage(codePage)) return {};
  return codePage == kCodePageUtf8 ? FromUtf8(text) : FromCp1252(text);
}

char* Common::ConvertWideCharToMultiByte(uint32_t codePage, const wchar_t* text) {
  // Empty text gives null here, whereas the `Std` variant gives an empty string for it.
  if (isStrNullOrEmptyW(text) || !IsKnownCodePage(codePage)) return nullptr;
  return CopyText(ConvertWideCharToMultiByteStd(codePage, text));
}

wchar_t* Common::ConvertMultiByteToWideChar(uint32_t codePage, const char* text) {
  if (isStrNullOrEmptyA(text) || !IsKnownCodePage(codePage)) return nullptr;
  return CopyText(ConvertMultiByteToWideCharStd(codePage, text));
}

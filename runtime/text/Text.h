// Wide text to narrow text and back, in the library's two code pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr uint32_t kCodePage1252 = 0;
inline constexpr uint32_t kCodePageUtf8 = 65001;

/// Joins surrogate pairs and drops unpaired surrogates and values above U+10FFFF.
std::string ToUtf8(std::wstring_view text);

/// The same for a caller's text that must arrive whole: nothing when ToUtf8 would drop a unit.
std::optional<std::string> ToUtf8Exactly(std::wstring_view text);

/// Drops invalid sequences. A character above U+FFFF becomes a surrogate pair.
std::wstring FromUtf8(std::string_view text);

/// Lossy: a character outside the code page becomes a look-alike or "?".
std::string ToCp1252(std::wstring_view text);
std::wstring FromCp1252(std::string_view text);

/// The same without look-alikes: nothing when a character has no byte of its own, so that FromCp1252 would
/// not give `text` back.
std::optional<std::string> ToCp1252Exactly(std::wstring_view text);

/// Whether ToCp1252Exactly has a result.
bool FitsCp1252(std::wstring_view text);

/// The ASN.1 string types whose characters are ASCII, each octet one character (X.680 41): IA5String holds
/// all of ASCII, PrintableString the letters, digits, space and ' ( ) + , - . / : = ?, NumericString the
/// digits and space.
enum class AsciiSet : uint8_t { Ia5, Printable, Numeric };

/// The octets of `text` in that set; nothing unless every character belongs to it. Nothing stands in for
/// another character, and text in another script is not converted (no IDNA, no percent-encoding): a code page
/// would let "é" through as a byte that the type does not have.
std::optional<std::string> ToAsciiExactly(AsciiSet set, std::wstring_view text);

/// Whether a caller's PIN (null counts as none) is text; records Error::BadArgument when it is not.
/// Converted, an unpaired surrogate would be lost, so that "a\xDC00b" opened the key of "ab", and "\xD800"
/// none at all.
bool CheckPinText(const wchar_t* pin);

/// Changes only the letters A to Z, whatever the locale.
std::string LowerAscii(std::string_view text);

/// Without the characters of `blanks` at either end.
std::string_view Trim(std::string_view text, std::string_view blanks);

/// A caller's text, with null read as empty.
template <class Char>
std::basic_string_view<Char> TextOrEmpty(const Char* text) {
  return text ? std::basic_string_view<Char>(text) : std::basic_string_view<Char>();
}

// Text inside names and locations, where neither direction may change what the text says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "runtime/text/Text.h"

/// The whole of `octets` as text. A zero becomes U+FFFD, so "bank.example\0.evil" can't pass for the bank.
std::wstring WidenName(uint32_t codePage, ByteView octets);

inline constexpr size_t kBmpUnitSize = 2;
inline constexpr size_t kUniversalUnitSize = 4;

/// The same for the big-endian code units of a BMPString or UniversalString. A partial last unit is ignored.
std::wstring WidenUnits(size_t unitSize, ByteView octets);

/// The string types of attribute values, by their tags.
enum class StringType : uint8_t {
  Utf8 = 12,
  Numeric = 18,
  Printable = 19,
  Teletex = 20,
  Ia5 = 22,
  Universal = 28,
  Bmp = 30,
};

/// The octets to write for a caller's text in a UTF8String, NumericString, PrintableString or IA5String;
/// none for null. Records Error::BadArgument and raises unless each character is one of the type's own: a
/// look-alike ("a" for "ā", "-" for U+2212) or a byte of a code page ("\xE9" for "é" in an IA5String) would
/// name something else, and so would text with a unit dropped (an unpaired surrogate, a value above
/// U+10FFFF).
std::string NarrowName(StringType type, std::wstring_view text);
inline std::string NarrowName(StringType type, const wchar_t* text) {
  return NarrowName(type, TextOrEmpty(text));
}

/// The same without raising: nothing where NarrowName would raise.
std::optional<std::string> NarrowExactly(StringType type, std::wstring_view text);

/// A caller's object identifier in dotted text. Raises as NarrowName does unless every character is ASCII, so
/// that no look-alike digit (U+FF14, U+2074) stands in for a "4"; the dotted form is the parser's to
/// judge.
inline std::string NarrowOid(const wchar_t* text) {
  return NarrowName(StringType::Ia5, text);
}

// Text inside names and locations, where neither direction may change what the text says.
#pragma once

#include <cstdint>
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

/// The octets to write for a caller's text; none for null. Raises, without a code, unless each character
/// has an exact counterpart: a look-alike ("a" for "ā", "-" for U+2212) would name something else, and so
/// would text with a unit dropped (an unpaired surrogate, a value above U+10FFFF).
std::string NarrowName(uint32_t codePage, std::wstring_view text);
inline std::string NarrowName(uint32_t codePage, const wchar_t* text) {
  return NarrowName(codePage, TextOrEmpty(text));
}

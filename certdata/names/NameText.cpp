/*
 * Converts the octets of names to wide text and back. Both widening functions pass their result
 * through WithoutZeros. Narrowing is decided in NarrowExactly alone, and NarrowName turns its
 * refusal into a raised error.
 */
#include "certdata/names/NameText.h"

#include <algorithm>

#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

constexpr wchar_t kReplacementCharacter = L'\uFFFD';

// Must run on decoded text: in the octets of a BMPString zeros are ordinary, as in 00 41 for "A".
std::wstring WithoutZeros(std::wstring text) {
  std::ranges::replace(text, L'\0', kReplacementCharacter);
  return text;
}

}  // namespace

std::wstring WidenName(uint32_t codePage, ByteView octets) {
  return WithoutZeros(codePage == kCodePageUtf8 ? FromUtf8(AsText(octets)) : FromCp1252(AsText(octets)));
}

std::wstring WidenUnits(size_t unitSize, ByteView octets) {
  std::wstring text;
  for (; octets.size() >= unitSize; octets = octets.subspan(unitSize)) {
    uint32_t unit = 0;
    // The octets 04 1F give 0x04 << 8 | 0x1F = 0x041F.
    for (const uint8_t octet : octets.first(unitSize)) unit = unit << 8 | octet;
    text += static_cast<wchar_t>(unit);
  }
  return WithoutZeros(std::move(text));
}

std::optional<std::string> NarrowExactly(StringType type, std::wstring_view text) {
  switch (type) {
    case StringType::Utf8:
      return ToUtf8Exactly(text);
    case StringType::Numeric:
      return ToAsciiExactly(AsciiSet::Numeric, text);
    case StringType::Printable:
      return ToAsciiExactly(AsciiSet::Printable, text);
    case StringType::Ia5:
      return ToAsciiExactly(AsciiSet::Ia5, text);
    default:
      // The library writes no other string type.
      return std::nullopt;
  }
}

std::string NarrowName(StringType type, std::wstring_view text) {
  auto narrow = NarrowExactly(type, text);
  Require(narrow, Error::BadArgument);
  return std::move(*narrow);
}

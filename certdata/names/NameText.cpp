#include "certdata/names/NameText.h"

#include <algorithm>

#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

constexpr wchar_t kReplacementCharacter = L'\uFFFD';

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
    for (const uint8_t octet : octets.first(unitSize)) unit = unit << 8 | octet;
    text += static_cast<wchar_t>(unit);
  }
  return WithoutZeros(std::move(text));
}

std::string NarrowName(uint32_t codePage, std::wstring_view wide) {
  auto narrow = codePage == kCodePageUtf8 ? ToUtf8Exactly(wide) : ToCp1252Exactly(wide);
  Require(narrow);
  return std::move(*narrow);
}

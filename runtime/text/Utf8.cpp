/*
 * Decodes UTF-8 one character at a time and composes marks as they arrive; encoding goes straight
 * to the shared encoder, with the strict flag as the only one heeded.
 */
#include "base/Utf8.h"

#include "runtime/text/CodePages.h"
#include "runtime/text/Composition.h"

using namespace utf8;

namespace {

void AppendUnits(std::wstring& text, char32_t value, bool compose) {
  const auto unit = static_cast<wchar_t>(value);
  if (value >= kFirstSupplementary) {
    // U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D; the lower ten, 0x200,
    // give 0xDE00.
    text += static_cast<wchar_t>(kHighSurrogates | (value - kFirstSupplementary) >> 10);
    text += static_cast<wchar_t>(kLowSurrogates | (value & kSurrogateMask));
  } else if (const wchar_t composed = compose && !text.empty() ? Compose(text.back(), unit) : 0) {
    // The result stays last in the text, so a second mark can combine with it in turn.
    text.back() = composed;
  } else {
    text += unit;
  }
}

}  // namespace

std::optional<std::string> EncodeUtf8(std::wstring_view text, uint32_t flags) {
  return Encode(text, flags & WC_ERR_INVALID_CHARS);
}

std::optional<std::wstring> DecodeUtf8(std::string_view text, uint32_t flags) {
  std::wstring decoded;
  // Enough for any input, as no sequence yields more units than it has bytes.
  decoded.reserve(text.size());
  while (!text.empty()) {
    if (const auto value = decode_utf8_char(text)) {
      AppendUnits(decoded, *value, flags & MB_COMPOSITE);
    } else if (flags & MB_ERR_INVALID_CHARS) {
      return std::nullopt;
    }
  }
  return decoded;
}

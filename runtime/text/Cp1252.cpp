/*
 * Converts between wide text and Windows-1252. Encoding takes one byte at a time from the front of
 * the text, tries an exact match before a look-alike, and puts the default character where neither
 * exists. Decoding maps each byte by itself and cannot fail. Both directions rest on the same
 * character table, so a byte decoded without MB_COMPOSITE encodes to itself again.
 */
#include <algorithm>

#include "runtime/text/CodePages.h"
#include "runtime/text/Composition.h"

namespace {

// Outside the bytes 0x80-0x9F the code page is Latin-1. Its five undefined bytes map to themselves.
constexpr uint8_t kFirstSpecialByte = 0x80;
// The position is the byte less 0x80, so no entry may be moved or left out.
constexpr std::wstring_view kSpecialCharacters = L"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ";
static_assert(kSpecialCharacters.size() == 32);

struct BestFit {
  wchar_t character;
  uint8_t byte;
};

// Must be sorted by character, since `ByteOf` searches it by halves.
constexpr BestFit kBestFits[] = {
#include "runtime/text/Cp1252BestFit.inc"
};

wchar_t CharacterOf(uint8_t byte) {
  // The cast wraps bytes below 0x80 to large indexes: 0x41 gives 0xC1, or 193, which is past the
  // 32 entries and so stays Latin-1. One comparison thus covers both ends of the range.
  const size_t special = static_cast<uint8_t>(byte - kFirstSpecialByte);
  return special < kSpecialCharacters.size() ? kSpecialCharacters[special] : byte;
}

std::optional<uint8_t> ByteOf(wchar_t character, uint32_t flags) {
  // The low byte counts only if it maps back to the whole character: U+00E9 gives 0xE9, but U+0141
  // has the low byte of "A" and goes on.
  if (const auto low = static_cast<uint8_t>(character); CharacterOf(low) == character) return low;
  if (const size_t special = kSpecialCharacters.find(character); special != std::wstring_view::npos) {
    return kFirstSpecialByte + special;
  }
  if (flags & WC_NO_BEST_FIT_CHARS) return std::nullopt;
  const auto* fit = std::ranges::lower_bound(kBestFits, character, {}, &BestFit::character);
  // A look-alike of "?" counts as none, so that the caller's own default character is used and
  // reported.
  if (fit == std::end(kBestFits) || fit->character != character || fit->byte == kDefaultChar)
    return std::nullopt;
  return fit->byte;
}

/// Consumes one character, or a character and its combining mark; nothing when that has no byte.
std::optional<uint8_t> TakeByte(std::wstring_view& text, uint32_t flags) {
  const wchar_t first = text.front();
  text.remove_prefix(1);
  const wchar_t composed = (flags & WC_COMPOSITECHECK) && !text.empty() ? Compose(first, text.front()) : 0;
  if (composed) {
    const auto byte = ByteOf(composed, flags);
    // When the composed character has no byte, the flags decide. WC_DEFAULTCHAR consumes both
    // units for one default character, WC_DISCARDNS drops the mark and encodes the base, and with
    // neither the mark stays in `text` for the next call.
    if (byte || (flags & (WC_DEFAULTCHAR | WC_DISCARDNS))) text.remove_prefix(1);
    if (byte || (flags & WC_DEFAULTCHAR)) return byte;
  }
  return ByteOf(first, flags);
}

}  // namespace

Cp1252Text EncodeCp1252(std::wstring_view text, uint32_t flags, char defaultChar) {
  Cp1252Text encoded;
  while (!text.empty()) {
    const auto byte = TakeByte(text, flags);
    encoded.text += byte ? static_cast<char>(*byte) : defaultChar;
    encoded.usedDefaultChar |= !byte;
  }
  return encoded;
}

std::wstring DecodeCp1252(std::string_view text, uint32_t flags) {
  std::wstring decoded;
  for (const char byte : text) {
    const wchar_t character = CharacterOf(static_cast<uint8_t>(byte));
    if (flags & MB_COMPOSITE) {
      AppendDecomposed(decoded, character);
    } else {
      decoded += character;
    }
  }
  return decoded;
}

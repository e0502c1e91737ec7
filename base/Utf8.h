// UTF-8 (RFC 3629), and wide text that may hold surrogate pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kFirstNonAscii = 0x80;
inline constexpr char32_t kHighSurrogates = 0xD800;
inline constexpr char32_t kLowSurrogates = 0xDC00;
inline constexpr char32_t kSurrogateMask = 0x3FF;
inline constexpr char32_t kFirstSupplementary = 0x10000;
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

inline constexpr uint8_t kContinuationMark = 0x80;
inline constexpr uint8_t kContinuationMask = 0x3F;
inline constexpr int kContinuationBits = 6;

struct SequenceForm {
  uint8_t leadMark;
  char32_t smallest;
};

// By the number of continuation bytes.
inline constexpr SequenceForm kForms[] = {
    {0x00, 0}, {0xC0, 0x80}, {0xE0, 0x800}, {0xF0, kFirstSupplementary}};

inline bool IsSurrogate(char32_t unit, char32_t half) {
  return (unit & ~kSurrogateMask) == half;
}

/// Consumes one character; nothing for an unpaired surrogate or a value above U+10FFFF, which no text holds.
inline std::optional<char32_t> TakeCodePoint(std::wstring_view& text) {
  const auto unit = static_cast<char32_t>(text.front());
  text.remove_prefix(1);
  if (unit > kLastCodePoint || IsSurrogate(unit, kLowSurrogates)) return std::nullopt;
  if (!IsSurrogate(unit, kHighSurrogates)) return unit;
  if (text.empty() || !IsSurrogate(text.front(), kLowSurrogates)) return std::nullopt;
  const auto low = static_cast<char32_t>(text.front());
  text.remove_prefix(1);
  return kFirstSupplementary + ((unit & kSurrogateMask) << 10) + (low & kSurrogateMask);
}

inline void AppendSequence(std::string& text, char32_t value) {
  int following = 0;
  while (following + 1 < std::ssize(kForms) && value >= kForms[following + 1].smallest) ++following;
  text += static_cast<char>(kForms[following].leadMark | value >> following * kContinuationBits);
  while (following-- > 0) {
    text +=
        static_cast<char>(kContinuationMark | (value >> following * kContinuationBits & kContinuationMask));
  }
}

/// 0 for a byte that cannot begin a sequence of several (RFC 3629, 4).
inline size_t ContinuationCount(uint8_t lead) {
  if (lead < 0xC2 || lead > 0xF4) return 0;
  return lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
}

/// Consumes one sequence; nothing for an invalid one. A byte that breaks a sequence is left for the next.
inline std::optional<char32_t> decode_utf8_char(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text.front());
  text.remove_prefix(1);
  if (lead < kFirstNonAscii) return lead;

  const size_t following = ContinuationCount(lead);
  if (following == 0 || following > text.size()) return std::nullopt;
  char32_t value = lead ^ kForms[following].leadMark;
  for (size_t i = 0; i < following; ++i) {
    const uint8_t bits = static_cast<uint8_t>(text.front()) ^ kContinuationMark;
    if (bits > kContinuationMask) return std::nullopt;
    value = value << kContinuationBits | bits;
    text.remove_prefix(1);
  }
  if (value < kForms[following].smallest || value > kLastCodePoint) return std::nullopt;
  return value;
}

/// What is no character (see TakeCodePoint) is dropped or, when `strict`, gives nothing.
inline std::optional<std::string> Encode(std::wstring_view text, bool strict) {
  std::string encoded;
  encoded.reserve(text.size());
  while (!text.empty()) {
    if (static_cast<char32_t>(text.front()) < kFirstNonAscii) {  // The trace log's case, kept short.
      encoded += static_cast<char>(text.front());
      text.remove_prefix(1);
    } else if (const auto value = TakeCodePoint(text)) {
      AppendSequence(encoded, *value);
    } else if (strict) {
      return std::nullopt;
    }
  }
  return encoded;
}

}  // namespace utf8

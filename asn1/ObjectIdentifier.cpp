// Not through the runtime's arc reader, which takes 55 1D 80 13 and 55 1D 13 81 for 2.5.29.19.
#include "asn1/ObjectIdentifier.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

#include "asn1/AsnValues.h"

namespace {

// X.690 8.19: numbers in base 128, the first of which holds two arcs.
constexpr int kDigitBits = 7;
constexpr uint8_t kDigitMask = 0x7F;
constexpr uint8_t kMoreDigits = 0x80;
// The first number is root * 40 + second arc, so 2.5 is stored as 85, or 0x55.
constexpr uint64_t kArcsPerRoot = 40;
constexpr uint64_t kLastRoot = 2;

// Takes one number off the front of `content`, which must not be empty. The octets 55 1D 13 give
// 85, 29 and 19 in three calls.
std::optional<uint64_t> TakeNumber(ByteView& content) {
  // A leading 0x80 is a zero digit that adds nothing; accepting it would give one number several
  // encodings.
  if (content.front() == kMoreDigits) return std::nullopt;
  uint64_t number = 0;
  // Another digit is taken only while the top 7 bits are free, so the shift loses nothing. A
  // number too large for 64 bits, or one whose last octet is missing, ends in nullopt.
  while (!content.empty() && std::countl_zero(number) >= kDigitBits) {
    const uint8_t octet = content.front();
    content = content.subspan(1);
    number = number << kDigitBits | (octet & kDigitMask);
    if (!(octet & kMoreDigits)) return number;
  }
  return std::nullopt;
}

void AppendNumber(Bytes& content, uint64_t number) {
  // The `| 1` gives zero a width of one bit and so one digit. For 311 the top bit is 8 and the
  // first shift 7, which writes 82 37.
  const int topBit = static_cast<int>(std::bit_width(number | 1)) - 1;
  for (int shift = topBit - topBit % kDigitBits; shift > 0; shift -= kDigitBits) {
    content.push_back(static_cast<uint8_t>(number >> shift) | kMoreDigits);
  }
  content.push_back(number & kDigitMask);
}

// Empty unless the whole text is decimal numbers with single dots between them.
std::vector<uint64_t> ParseArcs(std::string_view dotted) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const size_t first = dotted.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const char* end = dotted.data() + dotted.find_last_not_of(kWhiteSpace) + 1;
  std::vector<uint64_t> arcs;
  for (const char* next = dotted.data() + first;;) {
    // from_chars fails on an empty number, a sign or an overflow, which rules out "1..2", "1.+2"
    // and a dot at the end.
    const auto [stop, error] = std::from_chars(next, end, arcs.emplace_back());
    if (error != std::errc()) return {};
    if (stop == end) return arcs;
    if (*stop != '.') return {};
    next = stop + 1;
  }
}

}  // namespace

std::string OidText(ByteView content) {
  std::string text;
  while (!content.empty()) {
    std::optional<uint64_t> arc = TakeNumber(content);
    if (!arc) return {};
    if (text.empty()) {
      // Roots 0 and 1 have 40 second arcs each, and everything from 80 up belongs to root 2. So
      // 1079 is 2.999, although 1079 / 40 is 26.
      const uint64_t root = std::min(*arc / kArcsPerRoot, kLastRoot);
      text = std::to_string(root);
      *arc -= root * kArcsPerRoot;
    }
    text += '.';
    text += std::to_string(*arc);
  }
  return text;
}

std::string OidText(const OBJECT_IDENTIFIER_t& oid) {
  return OidText(BytesOf(oid));
}

Bytes OidContent(std::string_view dotted) {
  const std::vector<uint64_t> arcs = ParseArcs(dotted);
  if (arcs.size() < 2 || arcs[0] > kLastRoot) return {};
  const uint64_t base = arcs[0] * kArcsPerRoot;
  // Under roots 0 and 1 a second arc above 39 would read back as another root. Under root 2 the
  // bound only keeps the sum below within 64 bits.
  if (arcs[1] > (arcs[0] == kLastRoot ? UINT64_MAX - base : kArcsPerRoot - 1)) return {};
  Bytes content;
  AppendNumber(content, base + arcs[1]);
  for (const uint64_t arc : std::span(arcs).subspan(2)) AppendNumber(content, arc);
  return content;
}

bool TrySetOid(OBJECT_IDENTIFIER_t& oid, std::string_view dotted) {
  const Bytes content = OidContent(dotted);
  if (content.empty()) return false;
  SetBytes(oid, content);
  return true;
}

void SetOid(OBJECT_IDENTIFIER_t& oid, std::string_view dotted) {
  if (!TrySetOid(oid, dotted)) throw std::invalid_argument("not an object identifier");
}

bool IsOid(const OBJECT_IDENTIFIER_t& oid, std::string_view dotted) {
  // Compares text, so `dotted` must be in the form that OidText writes, without spaces or leading
  // zeros. The check for empty keeps a malformed identifier, whose text is empty, from matching an
  // empty string.
  return !dotted.empty() && OidText(oid) == dotted;
}

bool SameOid(const OBJECT_IDENTIFIER_t& a, const OBJECT_IDENTIFIER_t& b) {
  return SameBytes(BytesOf(a), BytesOf(b));
}

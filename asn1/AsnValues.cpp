/*
 * Reads and rewrites the content octets of bit strings and integers in place. The setters build
 * the new octets first and then hand them to SetBytes, which ends in ReplaceBuffer, the one place
 * that allocates and frees. Numbers pass through MinimalInteger both when read and when written,
 * so redundant leading octets change neither a value nor a comparison.
 */
#include "asn1/AsnValues.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <stdexcept>

#include "asn1/AsnObject.h"

namespace {

constexpr uint8_t kTopBit = 0x80;

// Bit 0 gives 0x80, and bit 10, the third of its octet, gives 0x20.
uint8_t MaskOfBit(size_t number) {
  return kTopBit >> (number % CHAR_BIT);
}

}  // namespace

void ReplaceBuffer(uint8_t*& buffer, int& size, ByteView bytes) {
  // The size must fit an int, and one more byte is needed for the closing zero.
  if (bytes.size() >= INT_MAX) throw std::length_error("ASN.1 value too long");
  auto* copy = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
  if (!copy) throw std::bad_alloc();
  *std::ranges::copy(bytes, copy).out = 0;
  // The old buffer goes only after the copy is made, so `bytes` may be a view into it, and a
  // failed allocation leaves the value as it was.
  std::free(std::exchange(buffer, copy));
  size = static_cast<int>(bytes.size());
}

bool HasBit(const BIT_STRING_t& bits, size_t number) {
  const ByteView octets = BytesOf(bits);
  // Two octets with 3 unused bits hold bits 0 to 12. Adding to `number`, not subtracting from the
  // length, keeps an empty string from wrapping around.
  const bool inString = number + static_cast<size_t>(bits.bits_unused) < octets.size() * CHAR_BIT;
  return inString && (octets[number / CHAR_BIT] & MaskOfBit(number)) != 0;
}

void SetBit(BIT_STRING_t& bits, size_t number) {
  Bytes octets = ToBytes(BytesOf(bits));
  octets.resize(std::max(octets.size(), number / CHAR_BIT + 1));
  octets[number / CHAR_BIT] |= MaskOfBit(number);
  SetNamedBits(bits, octets);
}

void SetNamedBits(BIT_STRING_t& bits, ByteView octets) {
  while (!octets.empty() && octets.back() == 0) octets = octets.first(octets.size() - 1);
  // The last octet is not zero here, so the count is at most 7: 0xA0 leaves 5 bits unused.
  const int unused = octets.empty() ? 0 : std::countr_zero(octets.back());
  SetBytes(bits, octets);
  // Has to follow SetBytes, which sets the count to 0.
  bits.bits_unused = unused;
}

std::optional<int64_t> IntegerValue(const INTEGER_t& integer) {
  const ByteView octets = MinimalInteger(BytesOf(integer));
  if (octets.empty() || octets.size() > sizeof(int64_t)) return std::nullopt;
  // Starting from all ones extends the sign: the single octet FE becomes -2, while 00 FF stays
  // 255.
  uint64_t value = (octets.front() & kTopBit) ? UINT64_MAX : 0;
  for (const uint8_t octet : octets) value = value << CHAR_BIT | octet;
  return static_cast<int64_t>(value);
}

void SetInteger(INTEGER_t& integer, int64_t value) {
  std::array<uint8_t, sizeof value> octets{};
  for (uint8_t& octet : octets | std::views::reverse) {
    octet = static_cast<uint8_t>(value);
    value >>= CHAR_BIT;
  }
  SetBytes(integer, MinimalInteger(octets));
}

ByteView MagnitudeOf(const INTEGER_t& integer) {
  ByteView octets = BytesOf(integer);
  while (!octets.empty() && octets.front() == 0) octets = octets.subspan(1);
  return octets;
}

void SetMagnitude(INTEGER_t& integer, ByteView bigEndian) {
  // The extra zero octet in front keeps the number from reading as negative: 80 is stored as 00
  // 80. MinimalInteger drops it again where it is not needed, as for 7F, and an empty magnitude
  // becomes a single 00.
  Bytes octets(bigEndian.size() + 1);
  std::ranges::copy(bigEndian, octets.begin() + 1);
  SetBytes(integer, MinimalInteger(octets));
}

// X.690 8.3.2: the first nine bits are neither all zero nor all one.
ByteView MinimalInteger(ByteView octets) {
  while (octets.size() > 1 && octets[0] == ((octets[1] & kTopBit) ? 0xFF : 0x00)) octets = octets.subspan(1);
  return octets;
}

bool SameInteger(const INTEGER_t& a, const INTEGER_t& b) {
  return SameBytes(MinimalInteger(BytesOf(a)), MinimalInteger(BytesOf(b)));
}

// Words as bytes, least significant first, at any alignment.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "only little-endian machines are supported");

/// `Words` is an unsigned integer or an array of them.
template <class Words>
Words LoadLittleEndian(const uint8_t* bytes) {
  Words words;
  std::memcpy(&words, bytes, sizeof words);
  return words;
}

template <class Words>
void StoreLittleEndian(const Words& words, uint8_t* bytes) {
  std::memcpy(bytes, &words, sizeof words);
}

template <class Words>
std::array<uint8_t, sizeof(Words)> LittleEndianBytes(const Words& words) {
  return std::bit_cast<std::array<uint8_t, sizeof(Words)>>(words);
}

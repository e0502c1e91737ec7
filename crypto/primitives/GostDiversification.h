#pragma once

#include "crypto/primitives/Gost28147.h"
#include "crypto/primitives/LittleEndian.h"

/// The IV of one round of RFC 4357 6.5: the sum of the key's words that the bits of `selector` pick, then the
/// sum of the others. It tells about the key, so wipe it.
inline GostBlock DiversificationIv(GostKeyView key, uint8_t selector) {
  std::array<uint32_t, 2> sums{};
  for (size_t word = 0; word < key.size() / sizeof(uint32_t); ++word) {
    sums[(selector >> word & 1) != 0 ? 0 : 1] += LoadLittleEndian<uint32_t>(&key[word * sizeof(uint32_t)]);
  }
  return LittleEndianBytes(sums);
}

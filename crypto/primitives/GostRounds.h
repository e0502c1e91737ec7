// The rounds of GOST 28147-89, shared by the cipher's modes and the hash function.
#pragma once

#include "crypto/primitives/Gost28147.h"

using GostKeyWords = std::array<uint32_t, 8>;

/// Which key word each round adds (RFC 5830 5.1, 5.2 and 8).
inline constexpr std::array<uint8_t, 32> kGostEncryptionRounds = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
inline constexpr std::array<uint8_t, 32> kGostDecryptionRounds = {
    0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0};
inline constexpr std::array<uint8_t, 16> kGostMacRounds = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};

inline uint32_t GostRoundFunction(const GostParamSet& paramSet, uint32_t word) {
  const auto& tables = paramSet.tables;
  return (tables[0][word & 0xFF] | tables[3][word >> 24]) ^
         (tables[1][(word >> 8) & 0xFF] | tables[2][(word >> 16) & 0xFF]);
}

/// Runs `rounds` on several independent blocks in step; `keyOf(i)` gives the key words for block i. The
/// rounds of one block wait for each other's table look-ups, so four blocks take hardly longer than one.
template <size_t Count, size_t Rounds, class KeyOf>
[[gnu::always_inline]] inline std::array<uint64_t, Count> RunGostRounds(
    const GostParamSet& paramSet, const std::array<uint8_t, Rounds>& rounds,
    const std::array<uint64_t, Count>& blocks, KeyOf keyOf) {
  std::array<uint32_t, Count> low;
  std::array<uint32_t, Count> high;
  for (size_t i = 0; i < Count; ++i) {
    low[i] = static_cast<uint32_t>(blocks[i]);
    high[i] = static_cast<uint32_t>(blocks[i] >> 32);
  }
#pragma GCC unroll 16
  for (size_t round = 0; round < Rounds; round += 2) {
    for (size_t i = 0; i < Count; ++i)
      high[i] ^= GostRoundFunction(paramSet, low[i] + keyOf(i)[rounds[round]]);
    for (size_t i = 0; i < Count; ++i)
      low[i] ^= GostRoundFunction(paramSet, high[i] + keyOf(i)[rounds[round + 1]]);
  }
  // The cipher's last round does not exchange the halves.
  std::array<uint64_t, Count> result;
  for (size_t i = 0; i < Count; ++i) result[i] = uint64_t{low[i]} << 32 | high[i];
  return result;
}

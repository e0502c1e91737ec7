/*
 * Computes SHA-1 over data that arrives in pieces. The context's BlockBuffer hands out 64-byte
 * blocks, and blk_SHA1Block folds each one into the five-word chaining value. Init must come
 * first, then the updates; Final sends its padding through Update as well and writes the chaining
 * value out big-endian.
 */
#include "crypto/primitives/Sha1.h"

#include <bit>

namespace {

constexpr size_t kBlockSize = 64;
constexpr size_t kLengthSize = 8;
constexpr size_t kRoundCount = 80;
constexpr uint8_t kEndOfMessage = 0x80;

using State = std::array<uint32_t, 5>;
using Block = BlockBuffer<kBlockSize>::Block;

// Fills from the last byte backwards, so the span's size decides how many low bytes are kept:
// 0x0102 into four bytes gives 00 00 01 02.
void StoreBigEndian(uint64_t value, std::span<uint8_t> bytes) {
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte, value >>= 8)
    *byte = static_cast<uint8_t>(value);
}

/// FIPS 180-4 6.1.3: the schedule's word for `round`, kept in a window of the last sixteen.
uint32_t ScheduleWord(std::array<uint32_t, 16>& window, Block block, size_t round) {
  // From round 16 on, the slot still holds the word of sixteen rounds before, so the rounds must
  // be asked for in order, each once.
  uint32_t& word = window[round % 16];
  if (round < window.size()) {
    for (const uint8_t byte : block.subspan(4 * round, 4)) word = word << 8 | byte;
  } else {
    word =
        std::rotl(window[(round - 3) % 16] ^ window[(round - 8) % 16] ^ window[(round - 14) % 16] ^ word, 1);
  }
  return word;
}

/// FIPS 180-4 4.1.1 and 4.2.1: the round's function plus its constant.
uint32_t RoundTerm(size_t round, uint32_t b, uint32_t c, uint32_t d) {
  if (round < 20) return ((b & c) ^ (~b & d)) + 0x5A827999;
  if (round < 40) return (b ^ c ^ d) + 0x6ED9EBA1;
  if (round < 60) return ((b & c) ^ (b & d) ^ (c & d)) + 0x8F1BBCDC;
  return (b ^ c ^ d) + 0xCA62C1D6;
}

void blk_SHA1Block(State& chainingValue, Block block) {
  std::array<uint32_t, 16> window{};
  State state = chainingValue;
#pragma GCC unroll 80
  for (size_t round = 0; round < kRoundCount; ++round) {
    const auto [a, b, c, d, e] = state;
    state = {std::rotl(a, 5) + RoundTerm(round, b, c, d) + e + ScheduleWord(window, block, round), a,
             std::rotl(b, 30), c, d};
  }
  for (size_t i = 0; i < state.size(); ++i) chainingValue[i] += state[i];
}

}  // namespace

void blk_SHA1_Init(Sha1Context& context) {
  context = {.chainingValue = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}};
}

void blk_SHA1_Update(Sha1Context& context, ByteView data) {
  context.input.Add(data, [&](Block block) { blk_SHA1Block(context.chainingValue, block); });
}

Sha1Digest blk_SHA1_Final(Sha1Context& context) {
  const size_t room = kBlockSize - context.input.PendingSize();
  std::array<uint8_t, kBlockSize + kLengthSize> buffer = {kEndOfMessage};
  // The end mark and the length take nine bytes. With 55 bytes pending, room is 9 and the padding
  // fills the block; with 56 it is 8, so the padding grows to 72 bytes and ends a second block.
  const auto padding = std::span(buffer).first(room > kLengthSize ? room : room + kBlockSize);
  // Taken before the padding is added, so that the length counts the message alone, in bits.
  StoreBigEndian(context.input.TotalSize() * 8, padding.last(kLengthSize));
  blk_SHA1_Update(context, padding);

  Sha1Digest digest;
  for (size_t i = 0; i < context.chainingValue.size(); ++i) {
    StoreBigEndian(context.chainingValue[i], std::span(digest).subspan(4 * i, 4));
  }
  return digest;
}

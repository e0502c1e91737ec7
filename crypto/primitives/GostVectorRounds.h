// The vector rounds of GOST 28147-89, written once over the operations of a register type `Vec`. Each file
// that includes this one compiles it for another processor, after its own target pragma, so all of it has
// internal linkage: no copy may stand in for another.
//
// A register holds the same half of `Vec::kBlocks` blocks. Each round adds a key word, splits every byte into
// its two digits, substitutes each digit with one byte shuffle per byte position, merges the shuffles'
// results by position and rotates. No memory access depends on a key or on data. The including file includes
// the headers that this one names before its pragma, so that they keep the baseline's code.
#pragma once

#include <immintrin.h>

#include <cstring>

#include "base/Secret.h"
#include "crypto/primitives/GostKernels.h"
#include "crypto/primitives/LittleEndian.h"

// NOLINTBEGIN(google-build-namespaces, misc-definitions-in-headers)
namespace {

/// 128-bit registers, four blocks to one. `Blends` where SSE4.1 may be used.
template <bool Blends>
struct Xmm {
  using V = __m128i;
  static constexpr size_t kBlocks = 4;
  static constexpr size_t kRegistersInStep = 2;
  static constexpr bool kMergesCheaply = Blends;

  static V Table(const uint8_t* bytes) { return _mm_load_si128(reinterpret_cast<const V*>(bytes)); }
  static V Bytes(uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static V Words(uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
  static V Add(V a, V b) { return _mm_add_epi32(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static V Shuffle(V table, V indexes) { return _mm_shuffle_epi8(table, indexes); }
  static uint32_t FirstWord(V a) { return static_cast<uint32_t>(_mm_cvtsi128_si32(a)); }
  /// Byte i of each word from `byte0`, `byte1`, `byte2` or `byte3` in turn.
  static V Merge(V byte0, V byte1, V byte2, V byte3) {
    if constexpr (Blends) {
      const V even = _mm_blend_epi16(byte0, byte2, 0xAA);
      const V odd = _mm_blend_epi16(byte1, byte3, 0xAA);
      return _mm_blendv_epi8(even, odd, Words(0xFF00FF00));
    } else {
      const V low = Or(And(byte0, Words(0x000000FF)), And(byte1, Words(0x0000FF00)));
      return Or(low, Or(And(byte2, Words(0x00FF0000)), And(byte3, Words(0xFF000000))));
    }
  }
  template <int Bits>
  static V ShiftLeft(V a) {
    return _mm_slli_epi32(a, Bits);
  }
  template <int Bits>
  static V ShiftRight(V a) {
    return _mm_srli_epi32(a, Bits);
  }

  /// The low words of four blocks into `low`, their high words into `high`.
  static void Split(const uint8_t* in, V& low, V& high) {
    const __m128 first = _mm_loadu_ps(reinterpret_cast<const float*>(in));
    const __m128 second = _mm_loadu_ps(reinterpret_cast<const float*>(in + sizeof(V)));
    low = _mm_castps_si128(_mm_shuffle_ps(first, second, 0x88));
    high = _mm_castps_si128(_mm_shuffle_ps(first, second, 0xDD));
  }

  /// The inverse of `Split`, added to `mask` unless it is null.
  static void Join(V low, V high, const uint8_t* mask, uint8_t* out) {
    V first = _mm_unpacklo_epi32(low, high);
    V second = _mm_unpackhi_epi32(low, high);
    if (mask) {
      first = Xor(first, _mm_loadu_si128(reinterpret_cast<const V*>(mask)));
      second = Xor(second, _mm_loadu_si128(reinterpret_cast<const V*>(mask + sizeof(V))));
    }
    _mm_storeu_si128(reinterpret_cast<V*>(out), first);
    _mm_storeu_si128(reinterpret_cast<V*>(out + sizeof(V)), second);
  }

  /// Word k of the four keys into register k, where key i is P(`keys[i]`): its word k is made of byte k of
  /// each of the four words of `keys[i]`.
  static void Transpose(const GostStepKeyWords& keys, V (&words)[8]) {
    V halves[8];
    for (size_t i = 0; i < keys.size(); ++i) {
      halves[2 * i] = _mm_loadu_si128(reinterpret_cast<const V*>(keys[i].data()));
      halves[2 * i + 1] = _mm_loadu_si128(reinterpret_cast<const V*>(keys[i].data() + 2));
    }
    Transpose(halves, words);
  }

  /// The same, with words 0 and 1 of `keys[i]` in `halves[2 * i]` and words 2 and 3 in `halves[2 * i + 1]`.
  [[gnu::always_inline]] static void Transpose(const V (&halves)[8], V (&words)[8]) {
    // Bytes k of words 0 and 1 side by side, for k = 0 to 7.
    const V interleave = _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    V low[4];
    V high[4];
    for (size_t i = 0; i < 4; ++i) {
      const V first = Shuffle(halves[2 * i], interleave);
      const V second = Shuffle(halves[2 * i + 1], interleave);
      low[i] = _mm_unpacklo_epi16(first, second);
      high[i] = _mm_unpackhi_epi16(first, second);
    }
    TransposeWords(low, words);
    TransposeWords(high, words + 4);
  }

  /// Word k of `rows[i]` into word i of `columns[k]`.
  static void TransposeWords(const V (&rows)[4], V* columns) {
    const V low01 = _mm_unpacklo_epi32(rows[0], rows[1]);
    const V low23 = _mm_unpacklo_epi32(rows[2], rows[3]);
    const V high01 = _mm_unpackhi_epi32(rows[0], rows[1]);
    const V high23 = _mm_unpackhi_epi32(rows[2], rows[3]);
    columns[0] = _mm_unpacklo_epi64(low01, low23);
    columns[1] = _mm_unpackhi_epi64(low01, low23);
    columns[2] = _mm_unpacklo_epi64(high01, high23);
    columns[3] = _mm_unpackhi_epi64(high01, high23);
  }
};

template <class Vec>
struct VectorSBoxes {
  using V = typename Vec::V;

  explicit VectorSBoxes(const GostParamSet& paramSet) {
    for (size_t i = 0; i < paramSet.shuffles.size(); ++i)
      shuffles[i] = Vec::Table(paramSet.shuffles[i].data());
  }

  /// The substitution of `word`, in two parts whose union is the result. Where merging is cheap, the low
  /// digits are one part and the high digits the other, which take a step longer to extract: the low ones go
  /// on meanwhile. Otherwise the digits of each byte are put together first, and the second part is zero.
  [[gnu::always_inline]] std::pair<V, V> Substitute(V word) const {
    const V digits = Vec::Bytes(0x0F);
    const V low = Vec::And(word, digits);
    const V high = Vec::And(Vec::template ShiftRight<4>(word), digits);
    if constexpr (Vec::kMergesCheaply) {
      return {Merge(Lookups<0>(low)), Merge(Lookups<1>(high))};
    } else {
      const Bytes lows = Lookups<0>(low);
      const Bytes highs = Lookups<1>(high);
      return {Merge({Vec::Or(lows.at[0], highs.at[0]), Vec::Or(lows.at[1], highs.at[1]),
                     Vec::Or(lows.at[2], highs.at[2]), Vec::Or(lows.at[3], highs.at[3])}),
              Vec::Words(0)};
    }
  }

 private:
  /// One register for each byte position.
  struct Bytes {
    V at[4];
  };

  /// The shuffles of `digits` for each byte position.
  template <size_t Digit>
  [[gnu::always_inline]] Bytes Lookups(V digits) const {
    return {Vec::Shuffle(shuffles[Digit], digits), Vec::Shuffle(shuffles[2 + Digit], digits),
            Vec::Shuffle(shuffles[4 + Digit], digits), Vec::Shuffle(shuffles[6 + Digit], digits)};
  }

  [[gnu::always_inline]] static V Merge(const Bytes& bytes) {
    return Vec::Merge(bytes.at[0], bytes.at[1], bytes.at[2], bytes.at[3]);
  }

  V shuffles[8];
};

/// Word i of the key of every block. (Arrays of vector types are plain arrays here: std::array would drop
/// their attributes.)
template <class Vec>
struct VectorKey {
  typename Vec::V words[8];
};

template <class Vec>
VectorKey<Vec> BroadcastKey(const GostKeyWords& key) {
  VectorKey<Vec> vector;
  for (size_t i = 0; i < key.size(); ++i) vector.words[i] = Vec::Words(key[i]);
  return vector;
}

template <class Vec>
[[gnu::always_inline]] inline typename Vec::V Rotated(typename Vec::V word) {
  return Vec::Xor(Vec::template ShiftLeft<11>(word), Vec::template ShiftRight<21>(word));
}

/// Runs `Rounds` on `Count` registers of blocks in step, as RunGostRounds does on words.
template <class Vec, const auto& Rounds, size_t Count>
[[gnu::always_inline]] inline void RunVectorRounds(const VectorSBoxes<Vec>& sboxes, const VectorKey<Vec>& key,
                                                   typename Vec::V (&low)[Count],
                                                   typename Vec::V (&high)[Count]) {
  const auto round = [&](typename Vec::V in, typename Vec::V& out, size_t word) {
    const auto [first, second] = sboxes.Substitute(Vec::Add(in, key.words[word]));
    out = Vec::Xor(out, Rotated<Vec>(first));
    if constexpr (Vec::kMergesCheaply) {
      // Keeps the compiler from adding the two parts first, which would put another step behind the later.
      asm("" : "+x"(out));
      out =
          Vec::Xor(Vec::Xor(out, Vec::template ShiftLeft<11>(second)), Vec::template ShiftRight<21>(second));
    }
  };
#pragma GCC unroll 16
  for (size_t i = 0; i < Rounds.size(); i += 2) {
    for (size_t j = 0; j < Count; ++j) round(low[j], high[j], Rounds[i]);
    for (size_t j = 0; j < Count; ++j) round(high[j], low[j], Rounds[i + 1]);
  }
}

/// `Count` registers' worth of blocks from `in` to `out`.
template <class Vec, const auto& Rounds, size_t Count>
[[gnu::always_inline]] inline void RunVectorBlocks(const VectorSBoxes<Vec>& sboxes, const VectorKey<Vec>& key,
                                                   const uint8_t* in, const uint8_t* mask, uint8_t* out) {
  constexpr size_t kRegisterBytes = Vec::kBlocks * kGostBlockSize;
  typename Vec::V low[Count];
  typename Vec::V high[Count];
  for (size_t j = 0; j < Count; ++j) Vec::Split(in + j * kRegisterBytes, low[j], high[j]);
  RunVectorRounds<Vec, Rounds>(sboxes, key, low, high);
  // The cipher's last round does not exchange the halves.
  for (size_t j = 0; j < Count; ++j) {
    Vec::Join(high[j], low[j], mask ? mask + j * kRegisterBytes : nullptr, out + j * kRegisterBytes);
  }
}

/// Whole groups of registers, then single registers, then the rest of the blocks in a register of its own
/// (of the half width, where there is one and it suffices).
template <class Vec, const auto& Rounds>
void VectorCodebook(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in,
                    const uint8_t* mask, uint8_t* out, size_t blocks) {
  if constexpr (requires { typename Vec::Half; }) {
    if (blocks <= Vec::Half::kBlocks)
      return VectorCodebook<typename Vec::Half, Rounds>(paramSet, key, in, mask, out, blocks);
  }
  constexpr size_t kGroup = Vec::kRegistersInStep;
  constexpr size_t kRegisterBytes = Vec::kBlocks * kGostBlockSize;
  const VectorSBoxes<Vec> sboxes(paramSet);
  const VectorKey<Vec> words = BroadcastKey<Vec>(key);
  const auto run = [&]<size_t Count>(std::integral_constant<size_t, Count>, size_t done) {
    const size_t at = done * kGostBlockSize;
    RunVectorBlocks<Vec, Rounds, Count>(sboxes, words, in + at, mask ? mask + at : nullptr, out + at);
  };
  size_t done = 0;
  for (; blocks - done >= kGroup * Vec::kBlocks; done += kGroup * Vec::kBlocks)
    run(std::integral_constant<size_t, kGroup>(), done);
  for (; blocks - done >= Vec::kBlocks; done += Vec::kBlocks) run(std::integral_constant<size_t, 1>(), done);
  if (done == blocks) return;
  const size_t at = done * kGostBlockSize;
  const size_t rest = blocks * kGostBlockSize - at;
  std::array<uint8_t, kRegisterBytes> staged{};
  std::memcpy(staged.data(), in + at, rest);
  RunVectorBlocks<Vec, Rounds, 1>(sboxes, words, staged.data(), nullptr, staged.data());
  for (size_t i = 0; i < rest; ++i) out[at + i] = staged[i] ^ (mask ? mask[at + i] : 0);
  Wipe(staged.data(), staged.size());
}

/// Lane i takes key i.
template <class Vec>
void VectorEncryptFour(const GostParamSet& paramSet, const GostStepKeyWords& keys, const uint8_t* in,
                       uint8_t* out) {
  static_assert(Vec::kBlocks == 4);
  VectorKey<Vec> words;
  Vec::Transpose(keys, words.words);
  RunVectorBlocks<Vec, kGostEncryptionRounds, 1>(VectorSBoxes<Vec>(paramSet), words, in, nullptr, out);
}

/// One block in every lane of two registers, its low words in `low` and its high words in `high`: for the
/// modes in which each block waits for the one before.
template <class Vec>
struct SerialBlock {
  using V = typename Vec::V;

  explicit SerialBlock(uint64_t block)
      : low{Vec::Words(static_cast<uint32_t>(block))}, high{Vec::Words(static_cast<uint32_t>(block >> 32))} {}

  uint64_t Value() const { return uint64_t{Vec::FirstWord(high[0])} << 32 | Vec::FirstWord(low[0]); }

  /// Adds the block at `in`.
  void Add(const uint8_t* in) {
    low[0] = Vec::Xor(low[0], Vec::Words(LoadLittleEndian<uint32_t>(in)));
    high[0] = Vec::Xor(high[0], Vec::Words(LoadLittleEndian<uint32_t>(in + sizeof(uint32_t))));
  }

  V low[1];
  V high[1];
};

/// Each block is added to the encryption of the ciphertext block before it.
template <class Vec>
void VectorFeedbackEncrypt(const GostParamSet& paramSet, const GostKeyWords& key, uint64_t& feedback,
                           const uint8_t* in, uint8_t* out, size_t blocks) {
  const VectorSBoxes<Vec> sboxes(paramSet);
  const VectorKey<Vec> words = BroadcastKey<Vec>(key);
  SerialBlock<Vec> block(feedback);
  for (size_t i = 0; i < blocks; ++i) {
    RunVectorRounds<Vec, kGostEncryptionRounds>(sboxes, words, block.low, block.high);
    // The cipher's last round does not exchange the halves.
    std::swap(block.low[0], block.high[0]);
    block.Add(in + i * kGostBlockSize);
    StoreLittleEndian(block.Value(), out + i * kGostBlockSize);
  }
  feedback = block.Value();
}

template <class Vec>
void VectorMacBlocks(const GostParamSet& paramSet, const GostKeyWords& key, uint64_t& state,
                     const uint8_t* in, size_t blocks) {
  const VectorSBoxes<Vec> sboxes(paramSet);
  const VectorKey<Vec> words = BroadcastKey<Vec>(key);
  SerialBlock<Vec> block(state);
  for (size_t i = 0; i < blocks; ++i) {
    block.Add(in + i * kGostBlockSize);
    // Unlike the cipher, the MAC exchanges the halves in its last round too: they stay where the rounds leave
    // them.
    RunVectorRounds<Vec, kGostMacRounds>(sboxes, words, block.low, block.high);
  }
  state = block.Value();
}

/// A 256-bit number in two registers, least significant half first.
struct Halves {
  __m128i low;
  __m128i high;
};

inline Halves operator^(Halves a, Halves b) {
  return {_mm_xor_si128(a.low, b.low), _mm_xor_si128(a.high, b.high)};
}

/// The transformation A of RFC 5831 5.1 on 64-bit words: (y1, y2, y3, y0 ^ y1).
[[gnu::always_inline]] inline Halves Advance(Halves y) {
  const __m128i pair = _mm_xor_si128(y.low, _mm_shuffle_epi32(y.low, 0x4E));
  return {_mm_alignr_epi8(y.high, y.low, 8), _mm_unpackhi_epi64(y.high, pair)};
}

/// A applied twice: (y2, y3, y0 ^ y1, y1 ^ y2).
[[gnu::always_inline]] inline Halves AdvanceTwice(Halves y) {
  return {y.high, _mm_xor_si128(y.low, _mm_alignr_epi8(y.high, y.low, 8))};
}

/// PSI of RFC 5831 5.3 on 16-bit cells: (x1, ..., x15, x0 ^ x1 ^ x2 ^ x3 ^ x12 ^ x15).
[[gnu::always_inline]] inline Halves Psi(Halves y) {
  const __m128i pairs = _mm_xor_si128(y.low, _mm_srli_si128(y.low, 2));
  const __m128i four = _mm_xor_si128(pairs, _mm_srli_si128(pairs, 4));
  const __m128i last = _mm_xor_si128(y.high, _mm_srli_si128(y.high, 6));
  const __m128i cell = _mm_xor_si128(four, _mm_srli_si128(last, 8));
  return {_mm_alignr_epi8(y.high, y.low, 2),
          _mm_or_si128(_mm_srli_si128(y.high, 2), _mm_slli_si128(cell, 14))};
}

/// `matrix` applied to the 16 cells of `y`: every cell is spread over a register and masked with its column.
[[gnu::always_inline]] inline Halves MixCells(const GostCellMatrix& matrix, Halves y) {
  __m128i sums[4] = {};
#pragma GCC unroll 16
  for (size_t j = 0; j < matrix.size(); ++j) {
    const auto byte = static_cast<int16_t>(2 * (j % 8));
    const __m128i spread = _mm_shuffle_epi8(j < 8 ? y.low : y.high,
                                            _mm_set1_epi16(static_cast<int16_t>((byte + 1) << 8 | byte)));
    const auto* column = reinterpret_cast<const __m128i*>(matrix[j].data());
    sums[j % 2] = _mm_xor_si128(sums[j % 2], _mm_and_si128(spread, _mm_loadu_si128(column)));
    sums[2 + j % 2] = _mm_xor_si128(sums[2 + j % 2], _mm_and_si128(spread, _mm_loadu_si128(column + 1)));
  }
  return {_mm_xor_si128(sums[0], sums[1]), _mm_xor_si128(sums[2], sums[3])};
}

/// Whole hash steps with everything in registers: the keys are made from the chaining value and the block
/// with word operations, and the next chaining value is the sum of two cell maps, one of which does not wait
/// for the rounds.
template <class Vec>
void VectorHashSteps(const GostParamSet& paramSet, const GostStepConstants& constants,
                     std::array<uint64_t, 4>& chaining, const uint8_t* blocks, size_t count) {
  static_assert(Vec::kBlocks == 4);
  const auto load = [](const void* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const VectorSBoxes<Vec> sboxes(paramSet);
  const Halves thirdKey = {load(constants.thirdKey.data()), load(constants.thirdKey.data() + 2)};
  Halves h = {load(chaining.data()), load(chaining.data() + 2)};
  for (size_t n = 0; n < count; ++n, blocks += sizeof chaining) {
    const Halves m = {load(blocks), load(blocks + sizeof(__m128i))};
    __m128i halves[8];
    Halves u = h;
    Halves v = m;
    for (size_t i = 0; i < 4; ++i) {
      if (i == 2) u = u ^ thirdKey;
      const Halves key = u ^ v;
      halves[2 * i] = key.low;
      halves[2 * i + 1] = key.high;
      u = Advance(u);
      v = AdvanceTwice(v);
    }
    VectorKey<Vec> key;
    Vec::Transpose(halves, key.words);
    const Halves ahead = MixCells(constants.ofChaining, h ^ Psi(m));
    // Block i of h is its words 2i and 2i + 1: the low halves of the blocks are its even 32-bit words.
    const __m128 first = _mm_castsi128_ps(h.low);
    const __m128 second = _mm_castsi128_ps(h.high);
    __m128i low[1] = {_mm_castps_si128(_mm_shuffle_ps(first, second, 0x88))};
    __m128i high[1] = {_mm_castps_si128(_mm_shuffle_ps(first, second, 0xDD))};
    RunVectorRounds<Vec, kGostEncryptionRounds>(sboxes, key, low, high);
    // The cipher's last round does not exchange the halves.
    const Halves encrypted = {_mm_unpacklo_epi32(high[0], low[0]), _mm_unpackhi_epi32(high[0], low[0])};
    h = ahead ^ MixCells(constants.ofEncrypted, encrypted);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(chaining.data()), h.low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(chaining.data() + 2), h.high);
}

}  // namespace
// NOLINTEND(google-build-namespaces, misc-definitions-in-headers)

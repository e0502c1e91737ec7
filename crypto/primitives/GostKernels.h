// The implementations of the GOST 28147-89 rounds on independent blocks, and the choice between them.
//
// The scalar one looks the S-boxes up in tables of 256 words, four blocks in step. The vector ones keep many
// blocks in SIMD registers, a block's halves in two registers, and substitute each four-bit digit with a byte
// shuffle: no memory access depends on a key or on data. The best that the processor reports is chosen once
// at load; the environment variable ZORV_GOST_PATH ("scalar", "ssse3" or "avx2") asks for another, and gets
// the best available one that is not above it. Any other value is ignored.
#pragma once

#include "crypto/primitives/GostRounds.h"

enum class GostPath { Scalar, Ssse3, Avx2 };

/// The keys of a hash step before the transformation P of RFC 5831 5.1: four 256-bit numbers, least
/// significant word first.
using GostStepKeyWords = std::array<std::array<uint64_t, 4>, 4>;

/// A linear map of 16 cells of 16 bits: column j is added, cell by cell, to the result where cell j of the
/// argument is all ones, and so the cells of column j are either all ones or zero.
using GostCellMatrix = std::array<std::array<uint16_t, 16>, 16>;

/// What a hash step adds besides the rounds. PSI is linear, so the next chaining value PSI^61(H ^ PSI(M ^
/// PSI^12(S))) of chaining value H, block M and encryption S is PSI^61(H ^ PSI(M)) ^ PSI^74(S).
struct GostStepConstants {
  GostCellMatrix ofChaining;   // PSI^61
  GostCellMatrix ofEncrypted;  // PSI^74
  /// C[3] of RFC 5831 5.1; the other constants are zero.
  std::array<uint64_t, 4> thirdKey;
};

struct GostKernels {
  GostPath path;
  /// Electronic-codebook mode on `blocks` whole blocks, each result added (xor) to the same block of `mask`
  /// unless it is null. `out` may be `in` or `mask`; any of them may be unaligned.
  void (*encrypt)(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in,
                  const uint8_t* mask, uint8_t* out, size_t blocks);
  void (*decrypt)(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in,
                  const uint8_t* mask, uint8_t* out, size_t blocks);
  /// The four encryptions of a hash step: block i of `in` under P(`keys[i]`).
  void (*encryptFour)(const GostParamSet& paramSet, const GostStepKeyWords& keys, const uint8_t* in,
                      uint8_t* out);
  /// The hash steps of `count` blocks of 32 bytes at `blocks`, from the chaining value `chaining` (least
  /// significant word first) on, which they replace; null on the scalar path.
  void (*hashSteps)(const GostParamSet& paramSet, const GostStepConstants& constants,
                    std::array<uint64_t, 4>& chaining, const uint8_t* blocks, size_t count);
  /// Cipher-feedback encryption of `blocks` whole blocks, one after another, from the last ciphertext block
  /// `feedback` on, which they replace. `out` may be `in`. Null on the scalar path.
  void (*encryptFeedback)(const GostParamSet& paramSet, const GostKeyWords& key, uint64_t& feedback,
                          const uint8_t* in, uint8_t* out, size_t blocks);
  /// The MAC's rounds over `blocks` whole blocks, from the state `state` on, which they replace. Null on the
  /// scalar path.
  void (*macBlocks)(const GostParamSet& paramSet, const GostKeyWords& key, uint64_t& state, const uint8_t* in,
                    size_t blocks);
};

/// Exchanges the fields of `high` that `mask` selects with the fields of `low` that lie `shift` bits above
/// them.
inline void ExchangeFields(uint64_t& low, uint64_t& high, int shift, uint64_t mask) {
  const uint64_t difference = ((low >> shift) ^ high) & mask;
  low ^= difference << shift;
  high ^= difference;
}

/// The transformation P of RFC 5831 5.1: key word j is made of byte j of each of the four words.
inline GostKeyWords GostHashKey(std::array<uint64_t, 4> w) {
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
  constexpr uint64_t kEvenBytePairs = 0x0000FFFF0000FFFF;
  ExchangeFields(w[0], w[1], 8, kEvenBytes);
  ExchangeFields(w[2], w[3], 8, kEvenBytes);
  ExchangeFields(w[0], w[2], 16, kEvenBytePairs);
  ExchangeFields(w[1], w[3], 16, kEvenBytePairs);
  GostKeyWords key;
  for (size_t i = 0; i < w.size(); ++i) {
    key[i] = static_cast<uint32_t>(w[i]);
    key[i + 4] = static_cast<uint32_t>(w[i] >> 32);
  }
  return key;
}

extern const GostKernels kGostScalarKernels;
/// Null where the compiler cannot build them.
extern const GostKernels* const kGostSsse3Kernels;
extern const GostKernels* const kGostAvx2Kernels;

/// The path in use.
const GostKernels& ActiveGostKernels();

const char* GostPathName(GostPath path);

/// Whether this processor runs `path`.
bool GostPathAvailable(GostPath path);

/// The value of ZORV_GOST_PATH when it is set but names no path, and so is ignored; null otherwise.
const char* IgnoredGostPathSetting();

/// For tests and measurements: uses `path` from now on, in the whole process. False, and nothing changed,
/// when it is not available. Not to be called while another thread uses the cipher.
bool UseGostPath(GostPath path);

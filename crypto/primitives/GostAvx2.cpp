// The vector rounds in 256-bit registers, eight blocks to a register. The hash step has only four blocks; it
// takes the 128-bit form, with the shorter AVX encodings.
#include <array>
#include <cstdint>
#include <cstring>

#include "base/Secret.h"
#include "crypto/primitives/GostKernels.h"
#include "crypto/primitives/LittleEndian.h"
#include "crypto/primitives/ProcessorTarget.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Everything below may use AVX2; what is included above is compiled for the baseline processor.
ZORV_TARGET_BEGIN("avx2")

#include "crypto/primitives/GostVectorRounds.h"

namespace {

struct Ymm {
  using V = __m256i;
  using Half = Xmm<true>;
  static constexpr size_t kBlocks = 8;
  // With four registers of independent blocks in step, fewer operations count for more than a shorter chain.
  static constexpr size_t kRegistersInStep = 4;
  static constexpr bool kMergesCheaply = false;

  static V Table(const uint8_t* bytes) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
  }
  static V Bytes(uint8_t value) { return _mm256_set1_epi8(static_cast<char>(value)); }
  static V Words(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Shuffle(V table, V indexes) { return _mm256_shuffle_epi8(table, indexes); }
  /// Byte i of each word from `byte0`, `byte1`, `byte2` or `byte3` in turn: the even bytes by words, then the
  /// odd ones by bytes.
  static V Merge(V byte0, V byte1, V byte2, V byte3) {
    const V even = _mm256_blend_epi16(byte0, byte2, 0xAA);
    const V odd = _mm256_blend_epi16(byte1, byte3, 0xAA);
    return _mm256_blendv_epi8(even, odd, Words(0xFF00FF00));
  }
  template <int Bits>
  static V ShiftLeft(V a) {
    return _mm256_slli_epi32(a, Bits);
  }
  template <int Bits>
  static V ShiftRight(V a) {
    return _mm256_srli_epi32(a, Bits);
  }

  /// The low words of eight blocks into `low`, their high words into `high`. Within each 128-bit lane the
  /// shuffle takes two blocks from each load, so the register holds blocks 0, 1, 4, 5, 2, 3, 6, 7; `Join`
  /// puts them back in order.
  static void Split(const uint8_t* in, V& low, V& high) {
    const __m256 first = _mm256_loadu_ps(reinterpret_cast<const float*>(in));
    const __m256 second = _mm256_loadu_ps(reinterpret_cast<const float*>(in + sizeof(V)));
    low = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0x88));
    high = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0xDD));
  }

  static void Join(V low, V high, const uint8_t* mask, uint8_t* out) {
    V first = _mm256_unpacklo_epi32(low, high);
    V second = _mm256_unpackhi_epi32(low, high);
    if (mask) {
      first = Xor(first, _mm256_loadu_si256(reinterpret_cast<const V*>(mask)));
      second = Xor(second, _mm256_loadu_si256(reinterpret_cast<const V*>(mask + sizeof(V))));
    }
    _mm256_storeu_si256(reinterpret_cast<V*>(out), first);
    _mm256_storeu_si256(reinterpret_cast<V*>(out + sizeof(V)), second);
  }
};

const GostKernels kernels = {GostPath::Avx2,
                             VectorCodebook<Ymm, kGostEncryptionRounds>,
                             VectorCodebook<Ymm, kGostDecryptionRounds>,
                             VectorEncryptFour<Xmm<true>>,
                             VectorHashSteps<Xmm<true>>,
                             VectorFeedbackEncrypt<Xmm<true>>,
                             VectorMacBlocks<Xmm<true>>};

}  // namespace

ZORV_TARGET_END

const GostKernels* const kGostAvx2Kernels = &kernels;

#else

const GostKernels* const kGostAvx2Kernels = nullptr;

#endif

#include "crypto/primitives/GostKernels.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "crypto/primitives/LittleEndian.h"

namespace {

constexpr size_t kBlocksInStep = 4;

template <size_t Count>
using Blocks = std::array<uint64_t, Count>;

template <const auto& Rounds, size_t Count>
void RunScalar(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in, const uint8_t* mask,
               uint8_t* out) {
  Blocks<Count> blocks = RunGostRounds(paramSet, Rounds, LoadLittleEndian<Blocks<Count>>(in),
                                       [&](size_t) -> const GostKeyWords& { return key; });
  if (mask) {
    const auto added = LoadLittleEndian<Blocks<Count>>(mask);
    for (size_t i = 0; i < Count; ++i) blocks[i] ^= added[i];
  }
  StoreLittleEndian(blocks, out);
}

template <const auto& Rounds>
void ScalarCodebook(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in,
                    const uint8_t* mask, uint8_t* out, size_t blocks) {
  const auto run = [&]<size_t Count>(std::integral_constant<size_t, Count>, size_t done) {
    const size_t at = done * kGostBlockSize;
    RunScalar<Rounds, Count>(paramSet, key, in + at, mask ? mask + at : nullptr, out + at);
  };
  size_t done = 0;
  for (; blocks - done >= kBlocksInStep; done += kBlocksInStep)
    run(std::integral_constant<size_t, kBlocksInStep>(), done);
  for (; done < blocks; ++done) run(std::integral_constant<size_t, 1>(), done);
}

/// Exchanges the fields of `high` that `mask` selects with the fields of `low` that lie `shift` bits above
/// them.
void ExchangeFields(uint64_t& low, uint64_t& high, int shift, uint64_t mask) {
  const uint64_t difference = ((low >> shift) ^ high) & mask;
  low ^= difference << shift;
  high ^= difference;
}

/// The transformation P of RFC 5831 5.1: key word j is made of byte j of each of the four words.
GostKeyWords Transpose(std::array<uint64_t, 4> w) {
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

void ScalarEncryptFour(const GostParamSet& paramSet, const GostStepKeyWords& keyWords, const uint8_t* in,
                       uint8_t* out) {
  std::array<GostKeyWords, 4> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = Transpose(keyWords[i]);
  StoreLittleEndian(RunGostRounds(paramSet, kGostEncryptionRounds, LoadLittleEndian<Blocks<4>>(in),
                                  [&](size_t i) -> const GostKeyWords& { return keys[i]; }),
                    out);
}

const GostKernels* KernelsOf(GostPath path) {
  switch (path) {
    case GostPath::Scalar:
      return &kGostScalarKernels;
    case GostPath::Ssse3:
      __builtin_cpu_init();
      return __builtin_cpu_supports("ssse3") ? kGostSsse3Kernels : nullptr;
    case GostPath::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") ? kGostAvx2Kernels : nullptr;
  }
  return nullptr;
}

constexpr GostPath kPaths[] = {GostPath::Scalar, GostPath::Ssse3, GostPath::Avx2};

/// The best available path, and no better one than the environment asks for.
const GostKernels* ChosenKernels() {
  GostPath ceiling = GostPath::Avx2;
  if (const char* asked = std::getenv("ZORV_GOST_PATH")) {
    for (const GostPath path : kPaths) {
      if (std::string_view(asked) == GostPathName(path)) ceiling = path;
    }
  }
  const GostKernels* chosen = &kGostScalarKernels;
  for (const GostPath path : kPaths) {
    if (path <= ceiling && KernelsOf(path)) chosen = KernelsOf(path);
  }
  return chosen;
}

constinit std::atomic<const GostKernels*> active{&kGostScalarKernels};

/// Chooses at load; until then, the scalar path serves.
[[maybe_unused]] const bool chosenAtLoad = (active.store(ChosenKernels(), std::memory_order_relaxed), true);

}  // namespace

const GostKernels kGostScalarKernels = {GostPath::Scalar, ScalarCodebook<kGostEncryptionRounds>,
                                        ScalarCodebook<kGostDecryptionRounds>, ScalarEncryptFour, nullptr};

const GostKernels& ActiveGostKernels() {
  return *active.load(std::memory_order_relaxed);
}

const char* GostPathName(GostPath path) {
  switch (path) {
    case GostPath::Scalar:
      return "scalar";
    case GostPath::Ssse3:
      return "ssse3";
    case GostPath::Avx2:
      return "avx2";
  }
  return "";
}

bool GostPathAvailable(GostPath path) {
  return KernelsOf(path) != nullptr;
}

bool UseGostPath(GostPath path) {
  const GostKernels* kernels = KernelsOf(path);
  if (kernels) active.store(kernels, std::memory_order_relaxed);
  return kernels != nullptr;
}

/*
 * Implements the scalar kernels and keeps one process-wide pointer to the kernel table in use. At
 * load, the environment's ceiling and the processor's features together decide which table that
 * pointer gets. Callers fetch it through ActiveGostKernels, and UseGostPath can replace it later.
 * Availability has a single test, KernelsOf, on which both the choice at load and later switches
 * rely.
 */
#include "crypto/primitives/GostKernels.h"

#include <atomic>
#include <cstdlib>
#include <optional>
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
  // The mask is read in full before anything is stored, which is what lets `out` be the same
  // memory as `mask`.
  if (mask) {
    const auto added = LoadLittleEndian<Blocks<Count>>(mask);
    for (size_t i = 0; i < Count; ++i) blocks[i] ^= added[i];
  }
  StoreLittleEndian(blocks, out);
}

template <const auto& Rounds>
void ScalarCodebook(const GostParamSet& paramSet, const GostKeyWords& key, const uint8_t* in,
                    const uint8_t* mask, uint8_t* out, size_t blocks) {
  // The block count travels as a type, so each call instantiates RunScalar with a fixed array
  // size. Eleven blocks run as fours at 0 and 4, then singly at 8, 9 and 10.
  const auto run = [&]<size_t Count>(std::integral_constant<size_t, Count>, size_t done) {
    const size_t at = done * kGostBlockSize;
    RunScalar<Rounds, Count>(paramSet, key, in + at, mask ? mask + at : nullptr, out + at);
  };
  size_t done = 0;
  for (; blocks - done >= kBlocksInStep; done += kBlocksInStep)
    run(std::integral_constant<size_t, kBlocksInStep>(), done);
  for (; done < blocks; ++done) run(std::integral_constant<size_t, 1>(), done);
}

void ScalarEncryptFour(const GostParamSet& paramSet, const GostStepKeyWords& keyWords, const uint8_t* in,
                       uint8_t* out) {
  std::array<GostKeyWords, 4> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = GostHashKey(keyWords[i]);
  StoreLittleEndian(RunGostRounds(paramSet, kGostEncryptionRounds, LoadLittleEndian<Blocks<4>>(in),
                                  [&](size_t i) -> const GostKeyWords& { return keys[i]; }),
                    out);
}

// Null means unavailable, either because the processor lacks the instructions or because the build
// has no such kernels.
const GostKernels* KernelsOf(GostPath path) {
  switch (path) {
    case GostPath::Scalar:
      return &kGostScalarKernels;
    case GostPath::Ssse3:
      // Needed before the feature query because this also runs during static initialization,
      // possibly ahead of the runtime's own setup.
      __builtin_cpu_init();
      return __builtin_cpu_supports("ssse3") ? kGostSsse3Kernels : nullptr;
    case GostPath::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") ? kGostAvx2Kernels : nullptr;
  }
  return nullptr;
}

// Ascending order matters: ChosenKernels keeps the last match, so the best path must come last.
constexpr GostPath kPaths[] = {GostPath::Scalar, GostPath::Ssse3, GostPath::Avx2};

/// The path that ZORV_GOST_PATH names, if it is set and names one.
std::optional<GostPath> AskedPath() {
  const char* asked = std::getenv("ZORV_GOST_PATH");
  for (const GostPath path : kPaths) {
    if (asked && std::string_view(asked) == GostPathName(path)) return path;
  }
  return std::nullopt;
}

/// The best available path, and no better one than the environment asks for.
const GostKernels* ChosenKernels() {
  // An unset or unknown name leaves the ceiling at the top. Asking for avx2 where only ssse3 is
  // available yields ssse3.
  const GostPath ceiling = AskedPath().value_or(GostPath::Avx2);
  const GostKernels* chosen = &kGostScalarKernels;
  for (const GostPath path : kPaths) {
    if (path <= ceiling && KernelsOf(path)) chosen = KernelsOf(path);
  }
  return chosen;
}

// Constant-initialized, so a static initializer elsewhere that uses the cipher before the choice
// is made still finds a valid table.
constinit std::atomic<const GostKernels*> active{&kGostScalarKernels};

/// Chooses at load; until then, the scalar path serves.
[[maybe_unused]] const bool chosenAtLoad = (active.store(ChosenKernels(), std::memory_order_relaxed), true);

}  // namespace

// The three null entries are the optional kernels; a caller must test them and supply its own
// loop, as the hash does for `hashSteps`.
const GostKernels kGostScalarKernels = {GostPath::Scalar,
                                        ScalarCodebook<kGostEncryptionRounds>,
                                        ScalarCodebook<kGostDecryptionRounds>,
                                        ScalarEncryptFour,
                                        nullptr,
                                        nullptr,
                                        nullptr};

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

const char* IgnoredGostPathSetting() {
  const char* asked = std::getenv("ZORV_GOST_PATH");
  return asked && !AskedPath() ? asked : nullptr;
}

bool GostPathAvailable(GostPath path) {
  return KernelsOf(path) != nullptr;
}

bool UseGostPath(GostPath path) {
  const GostKernels* kernels = KernelsOf(path);
  if (kernels) active.store(kernels, std::memory_order_relaxed);
  return kernels != nullptr;
}

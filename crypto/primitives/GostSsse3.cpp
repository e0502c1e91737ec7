// The vector rounds in 128-bit registers, four blocks to a register.
#include <array>
#include <cstdint>
#include <cstring>

#include "base/Secret.h"
#include "crypto/primitives/GostKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Everything below may use SSSE3; what is included above is compiled for the baseline processor.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#include "crypto/primitives/GostVectorRounds.h"

namespace {

const GostKernels kernels = {GostPath::Ssse3, VectorCodebook<Xmm<false>, kGostEncryptionRounds>,
                             VectorCodebook<Xmm<false>, kGostDecryptionRounds>, VectorEncryptFour<Xmm<false>>,
                             VectorHashSteps<Xmm<false>>};

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const GostKernels* const kGostSsse3Kernels = &kernels;

#else

const GostKernels* const kGostSsse3Kernels = nullptr;

#endif

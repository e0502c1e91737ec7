// The vector rounds in 128-bit registers, four blocks to a register.
#include <array>
#include <cstdint>
#include <cstring>

#include "base/Secret.h"
#include "crypto/primitives/GostKernels.h"
#include "crypto/primitives/LittleEndian.h"
#include "crypto/primitives/ProcessorTarget.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Everything below may use SSSE3; what is included above is compiled for the baseline processor.
ZORV_TARGET_BEGIN("ssse3")

#include "crypto/primitives/GostVectorRounds.h"

namespace {

const GostKernels kernels = {GostPath::Ssse3,
                             VectorCodebook<Xmm<false>, kGostEncryptionRounds>,
                             VectorCodebook<Xmm<false>, kGostDecryptionRounds>,
                             VectorEncryptFour<Xmm<false>>,
                             VectorHashSteps<Xmm<false>>,
                             VectorFeedbackEncrypt<Xmm<false>>,
                             VectorMacBlocks<Xmm<false>>};

}  // namespace

ZORV_TARGET_END

const GostKernels* const kGostSsse3Kernels = &kernels;

#else

const GostKernels* const kGostSsse3Kernels = nullptr;

#endif

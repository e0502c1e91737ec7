// A new target is declared here and listed in harness/Target.cpp.
#pragma once

#include "fuzz/harness/Cast.h"
#include "fuzz/harness/Home.h"
#include "fuzz/harness/Target.h"

// Declares the fuzz targets for use by other source files. The extern also gives these constants
// external linkage, which a const at namespace scope lacks by default, so their definitions need
// this header.
extern const Target kCertificateTarget, kPathTarget, kRequestTarget, kCrlTarget;
extern const Target kSignatureTarget, kAdvancedTarget, kEditingTarget;
extern const Target kEnvelopeTarget, kTokenEnvelopeTarget;
extern const Target kOcspRequestTarget, kOcspAnswerTarget, kTspRequestTarget, kTspResponseTarget;
extern const Target kDvcsRequestTarget, kDvcsAnswerTarget, kRevocationTarget;
extern const Target kBase64Target, kIniTarget;

#include "fuzz/harness/Target.h"

#include <stdexcept>

#include "fuzz/targets/Targets.h"

std::span<const Target> Targets() {
  static const Target kAll[] = {
      kCertificateTarget, kPathTarget,       kRequestTarget,     kCrlTarget,           kSignatureTarget,
      kAdvancedTarget,    kEditingTarget,    kEnvelopeTarget,    kTokenEnvelopeTarget, kOcspRequestTarget,
      kOcspAnswerTarget,  kTspRequestTarget, kTspResponseTarget, kDvcsRequestTarget,   kDvcsAnswerTarget,
      kRevocationTarget,  kBase64Target,     kIniTarget,
  };
  return kAll;
}

void Expect(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(std::string("not so: ") + promise);
}

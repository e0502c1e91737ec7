#pragma once

#include <future>

#include "certdata/Common.h"
#include "crypto/facade/BackEnd.h"
#include "validation/analysis/AnalysisRecords.h"

/// Spreads the parts of an analysis over threads. It belongs to the thread that made it, and borrows the PIN.
class CertAnalyseClass {
 public:
  /// `flags` are ZORV_ANALYSE_ bits. Raises when the certificate does not decode.
  CertAnalyseClass(const CertBlob& blob, uint32_t flags);

  /// Every thread has ended when this returns or raises.
  RecordPtr<CertAnalyseInfo> StartAnalyse() const;

 private:
  bool Wants(uint32_t flag) const { return (flags_ & flag) != 0; }

  /// Starts `part(cert_, arguments...)` when `flag` is set; otherwise the future is empty.
  template <class Part, class... Arguments>
  auto Start(uint32_t flag, std::launch how, Part part, Arguments... arguments) const;

  /// Starts the proofs that are wanted and waits for them; null when none is.
  RecordPtr<AnalyseCertProofInfo> GetProofInfo(std::launch how) const;

  const CertPtr cert_;
  const wchar_t* const pin_;
  const uint32_t flags_;
  const PkcsParam backEnd_ = PkcsParam::OfThisThread();
};

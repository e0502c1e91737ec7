#pragma once

#include <optional>

#include "messages/verify/SignerData.h"
#include "validation/path/CertChain.h"

/// Judges the certificate of an advanced signature, or of a time-stamp token, by the proofs that it carries.
/// One object makes one check; the reasons of a negative verdict go to the error record.
class VerifyAdvanced {
 public:
  /// `signer` has a certificate, and outlives the object.
  explicit VerifyAdvanced(const SignerData& signer) : signer_(signer) {}

  /// `trustedTime` is set to the time of the ES-C stamp only if that stamp passed. `chain` receives the
  /// signer's chain at that time.
  bool AdvancedCheckProofs(std::optional<FILETIME>& trustedTime, CertChain& chain);
  bool AdvancedCheckProofsForTsp(FILETIME moment);

 private:
  const SignerData& signer_;
};

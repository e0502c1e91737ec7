#pragma once

#include <functional>
#include <optional>

#include "messages/verify/SignerData.h"
#include "validation/path/CertChain.h"

class ProofChecker;

/// Judges the certificate of an advanced signature, or of a time-stamp token, by the proofs that it carries.
/// One object makes one check; the reasons of a negative verdict go to the error record.
class VerifyAdvanced {
 public:
  /// `signer` has a certificate, and outlives the object.
  explicit VerifyAdvanced(const SignerData& signer) : signer_(signer) {}

  /// For a signer with all attributes of CAdES-X Long Type 1. `trustedTime` is set to the time of the ES-C
  /// stamp only if that stamp passed, and any archive stamps did. `chain` receives the signer's chain at that
  /// time.
  bool AdvancedCheckProofs(std::optional<FILETIME>& trustedTime, CertChain& chain);
  /// The proofs must hold at `moment` and, like those of a signer, reach the time of the stamp: otherwise an
  /// answer from before a revocation would clear an authority that went on stamping after it.
  bool AdvancedCheckProofsForTsp(FILETIME moment, std::optional<FILETIME> stampedAt);

 private:
  void CheckUsedProofs(ProofChecker& proofs);
  /// Runs a check that raises. Its failure decides the verdict, but later checks still add their reasons.
  bool Check(const char* name, Error failure, const std::function<void()>& check);

  const SignerData& signer_;
  bool result_ = true;
};

/*
 * Runs the checks of an advanced signature, or of a time-stamp token, one after another over a
 * shared ProofChecker and gathers their verdicts in result_. A failed check does not stop those
 * after it, apart from the used-proof checks of a token, which need its signing certificate to
 * have passed.
 */
#include "messages/cades/VerifyAdvanced.h"

#include "messages/cades/checks/StampChecks.h"

bool VerifyAdvanced::AdvancedCheckProofs(std::optional<FILETIME>& trustedTime, CertChain& chain) {
  // Both times are mere claims until their stamps have passed; a stamp without a time does not pass.
  const TspManagment signatureStamp(*signer_.attrs.attrSignatureTimeStamp);
  const TspManagment escStamp(*signer_.attrs.attrEscTimeStamp);
  // A stamp without a time counts as 0, so the remaining checks can still run and add their
  // reasons.
  const FILETIME escTime = escStamp.GetTspTime().value_or(FILETIME{});
  ProofChecker proofs(signer_.attrs, escTime, signatureStamp.GetTspTime());

  Check("CheckProofSignerCert", Error::SignerProofsFailed,
        [&] { proofs.CheckProofSignerCert(signer_.certificate, chain); });
  Check("CheckSignatureTimeStamp", Error::SignatureStampCheckFailed,
        [&] { CheckSignatureTimeStamp(signatureStamp, signer_, proofs, escTime); });
  CheckUsedProofs(proofs);
  const bool escPassed = Check("CheckCadesTimeStamp", Error::EscStampCheckFailed,
                               [&] { CheckCadesTimeStamp(escStamp, signatureStamp, signer_); });
  const bool archivePassed = Check("CheckArchivalTimeStamps", Error::ArchiveStampsCheckFailed,
                                   [&] { CheckArchivalTimeStamps(escStamp, signer_); });
  // The time depends on these two checks alone: when the signer's proofs fail but both stamp
  // checks pass, it is set although the result is false. Callers must look at the result too.
  if (escPassed && archivePassed) trustedTime = escTime;
  return result_;
}

bool VerifyAdvanced::AdvancedCheckProofsForTsp(FILETIME moment, std::optional<FILETIME> stampedAt) {
  ProofChecker proofs(signer_.attrs, moment, stampedAt);
  Check("CheckProofTspCert", Error::TsaProofsFailed,
        [&] { proofs.CheckProofTspCert(signer_.certificate, 1); });
  if (Check("CheckSignerCertByCertRefs", Error::None,
            [&] { proofs.CheckSigningCertificate(*signer_.certificate); })) {
    CheckUsedProofs(proofs);
  }
  return result_;
}

void VerifyAdvanced::CheckUsedProofs(ProofChecker& proofs) {
  Check("CheckRevocationValues", Error::RevocationValuesCheckFailed, [&] { proofs.CheckRevocationValues(); });
  Check("CheckRevocationRefs", Error::RevocationRefsIncomplete, [&] { proofs.CheckRevocationRefs(); });
  Check("CheckProofOcspCerts", Error::OcspResponderProofsFailed, [&] { proofs.CheckProofOcspCerts(); });
}

bool VerifyAdvanced::Check(const char* name, Error failure, const std::function<void()>& check) {
  const bool passed = GuardStep(name, failure, check);
  // Once false, result_ stays false, which is why one object serves a single check.
  result_ = result_ && passed;
  return passed;
}

/*
 * Obtains a stamp whose time fits the proofs beneath it. The bound is the later of the newest OCSP
 * answer and `earliest`; a stamp below it is taken again after a short wait, and the stamp that
 * results is then checked against CRLs, answers and certificates.
 */
#include "messages/cades/proofs/CoveringStamp.h"

#include <algorithm>

#include "messages/cades/proofs/ClockLag.h"

namespace {

/// Zero without an answer.
FILETIME LatestAnswerTime(const ProofSet& proofs) {
  FILETIME latest = {};
  for (const RevocationProof& proof : proofs.Proofs()) {
    if (proof.answer) latest = std::max(latest, proof.answer->GetOcspTime().value());
  }
  return latest;
}

void CreateCadesCheckProofsValidity(const ProofSet& proofs, FILETIME time) {
  for (const RevocationProof& proof : proofs.Proofs()) {
    Require(!proof.crl || proof.crl->IsCurrentAt(time), Error::CrlNotCurrent);
  }
  Require(LatestAnswerTime(proofs) <= time, Error::OcspLaterThanEscStamp);
  for (const CertPtr& cert : proofs.Certs()) {
    Require(Common::certVerifyTimeValidity(time, *cert) == 0, Error::EscTimeValidityCheckFailed);
  }
}

}  // namespace

TspManagment TakeCoveringStamp(const std::function<TspManagment()>& takeStamp, const ProofSet& proofs,
                               std::optional<FILETIME> earliest) {
  const FILETIME wanted = std::max(LatestAnswerTime(proofs), earliest.value_or(FILETIME{}));
  TspManagment stamp = takeStamp();
  const FILETIME firstTime = stamp.GetTspTime().value();
  // An answer of 12:00:05 and a stamp of 12:00:02 cost a wait of three seconds; with a lag of
  // sixty seconds or more, the first stamp stays and fails the checks below.
  if (firstTime < wanted && WaitOutClockLag(firstTime, wanted)) stamp = takeStamp();

  FailingWith(Error::EscTimeValidityCheckFailed, [&] {
    CreateCadesCheckProofsValidity(proofs, stamp.GetTspTime().value());
    Require(!earliest || stamp.GetTspTime() >= earliest);
  });
  return stamp;
}

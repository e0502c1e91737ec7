// The certificate verdict. OperationResultInfo.cpp has the descriptions.
#include "messages/verify/OperationResult.h"

#include <algorithm>
#include <utility>

#include "base/Oids.h"
#include "messages/cades/VerifyAdvanced.h"
#include "messages/cades/checks/StampChecks.h"
#include "messages/cms/SignerCheck.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/verify/ChainRevocation.h"
#include "validation/qualified/CertQualifiedInfo.h"

OperationResult::OperationResult(SignerData signer, bool signatureValid, bool certSignatureOk,
                                 Error uncheckable)
    : signer_(std::move(signer)),
      signatureValid_(signatureValid),
      certSignatureOk_(certSignatureOk),
      uncheckable_(uncheckable) {}

void OperationResult::VerifyCertificate() {
  const AutoLogger trace(__func__);
  verdict_ = Verdict();
  // Not a broken signature: one that this library does not check.
  if (uncheckable_ != Error::None) RecordError(uncheckable_);
  if (!CheckAttributesRead()) return;
  if (!signer_.certificate) return RecordError(Error::PublicKeyCertUndefined);
  if (!certSignatureOk_) return RecordError(Error::CertSignatureNotVerified);

  verdict_.certificateValid =
      IsAdvanced() ? VerifyAdvanced(signer_).AdvancedCheckProofs(verdict_.trustedTime, verdict_.chain)
                   : CheckCertValidity();
  ReportUncoveredArchiveStamps();
  if (const auto status = QualifiedStatusOf(*signer_.certificate)) verdict_.qualifiedStatus = *status;
}

bool OperationResult::VerifyTspAdvansed(FILETIME moment, std::optional<FILETIME> stampedAt) const {
  if (!CheckAttributesRead()) return false;
  if (!signer_.certificate) RecordError(Error::BadSignerCertData);
  return signer_.certificate && VerifyAdvanced(signer_).AdvancedCheckProofsForTsp(moment, stampedAt);
}

bool OperationResult::CheckAttributesRead() const {
  const std::vector<std::string>& malformed = signer_.attrs.malformed;
  if (malformed.empty()) return true;
  RecordError(Error::DecodeFailed);
  // Unless it is a counter-signature that could not be read at all.
  if (std::ranges::find(malformed, oid::kCounterSignature) == malformed.end())
    RecordError(Error::AdvancedAttributesDecodeFailed);
  return false;
}

// An archive stamp covers all that makes a signer advanced; once part of it is gone, the stamp covers
// something else. A stamp over a signer that never was advanced (over CAdES-T and its values, as some
// implementations make them) may match, but is not checked. The signer is judged as it now stands.
void OperationResult::ReportUncoveredArchiveStamps() const {
  if (IsAdvanced() || signer_.attrs.attrArchiveTimeStamps.empty()) return;
  if (!ArchiveImprintsDiffer(signer_)) return RecordError(Error::ArchiveStampsNotChecked);
  RecordError(Error::ArchiveImprintMismatch);
  RecordError(Error::ArchiveStampsCheckFailed);
}

bool OperationResult::CheckCertValidity() {
  Evidence& evidence = verdict_.onlineEvidence.emplace();
  return CheckSignatureTimeStamp() && CheckChainNow(evidence) &&
         CheckChainRevocation(verdict_.chain, evidence, CarriedCrls(signer_.message->Data())) &&
         CheckSigningCertificate();
}

bool OperationResult::CheckSignatureTimeStamp() {
  if (!signer_.attrs.attrSignatureTimeStamp) return true;
  const TspManagment stamp(*signer_.attrs.attrSignatureTimeStamp);
  if (!stamp.CheckTspSignature({})) return false;
  if (!stamp.IsStampOver(signer_.signatureValue)) {
    RecordError(Error::SignatureStampImprintMismatch);
    return false;
  }
  verdict_.trustedTime = stamp.GetTspTime();
  return true;
}

bool OperationResult::CheckChainNow(Evidence& evidence) {
  verdict_.chain = Common::GetCertificateChain(signer_.certificate, {});
  for (const CertChainElement& element : verdict_.chain.elements)
    evidence.certs.push_back(element.certificate);
  if (verdict_.chain.trustStatus == 0) return true;
  Common::SetCertChainError(verdict_.chain.trustStatus);
  RecordError(Error::SignerChainMalformed);
  return false;
}

bool OperationResult::CheckSigningCertificate() const {
  const SigningCertificateV2* v2 = signer_.attrs.attrSigningCertificateV2.get();
  const SigningCertificate* v1 = signer_.attrs.attrSigningCertificate.get();
  if (!v2 && !v1) return true;
  // A hash that is not computed here names no other certificate.
  if (const Error uncheckable = UncheckableCertRefs(v2, v1); uncheckable != Error::None) {
    RecordError(uncheckable);
    return false;
  }
  if (CheckSignerCertByCertRefs(*signer_.certificate, v2, v1)) return true;
  RecordError(Error::SignerCertSubstituted);
  return false;
}

Evidence OperationResult::GetEvidence() const {
  if (verdict_.onlineEvidence) return *verdict_.onlineEvidence;
  Evidence embedded;
  embedded.certs = ParseCertificates(signer_.attrs.attrCertificateValues.get());
  embedded.Add(signer_.attrs.attrRevocationValues.get());
  return embedded;
}

CertList OperationResult::KnownCertificates() const {
  CertList certs = ParseCertificates(signer_.attrs.attrCertificateValues.get());
  if (const auto& online = verdict_.onlineEvidence)
    certs.insert(certs.end(), online->certs.begin(), online->certs.end());
  return certs;
}

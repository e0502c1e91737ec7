/*
 * Settles the revocation status of one certificate by asking OCSP first and turning to CRLs only
 * while the status is still undecided. Both steps write the same members, so a verdict from one
 * clears the evidence of the other. A step without a verdict leaves its error code, if it has one,
 * in unknownStatus_.
 */
#include "validation/CheckRevokeInfo.h"

#include "validation/crl/CrlManagment.h"
#include "validation/ocsp/OcspManagment.h"

void CheckRevokeInfo::CheckRevoke(const CertPtr& cert, const CertPtr& anchor, const CertPtr& issuer,
                                  const std::vector<CrlPtr>& carried) {
  const AutoLogger trace(__func__);
  const IsolatedErrors isolated;
  AskResponder(cert, issuer);
  if (revStatus_ == kRevocationUndecided) ConsultCrls(cert, anchor, carried);
}

void CheckRevokeInfo::AskResponder(const CertPtr& cert, const CertPtr& issuer) {
  OcspManagment client(cert, {.issuer = issuer});
  if (!client.VerifyCertByOcsp()) {
    unknownStatus_.insert(client.LastError());
    return;
  }
  if (client.GetResponseStatus() != OCSPResponseStatus_successful) {
    unknownStatus_.insert(OCSP_RESP_ERROR_STATUS);
    return;
  }
  // The status is stored before it is tested: an undecided one stays in revStatus_ and sends
  // CheckRevoke on to the CRLs.
  revStatus_ = client.GetRevokeStatus();
  if (revStatus_ == kRevocationUndecided) {
    unknownStatus_.insert(OCSP_RESP_UNKNOWN_STATUS);
    return;
  }
  ocspResponse_ = client.GetBasicOCSPResponse();
  crls_.clear();
}

void CheckRevokeInfo::ConsultCrls(const CertPtr& cert, const CertPtr& anchor,
                                  const std::vector<CrlPtr>& carried) {
  CrlManagment checker(cert, anchor);
  checker.AlsoWeigh(carried);
  if (!checker.VerifyCertByCrl()) {
    if (checker.UndecidedBecause() != Error::None) unknownStatus_.insert(checker.UndecidedBecause());
    return;
  }
  revStatus_ = checker.Reason();
  crls_ = checker.GetAllCrl();
  ocspResponse_ = nullptr;
}

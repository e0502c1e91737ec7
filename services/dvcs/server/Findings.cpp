/*
 * Gathers target chains and fills their tokens. Chains are moved in and later moved out to the
 * answer, while token values are copied, so callers keep what they pass.
 */
#include "services/dvcs/server/Findings.h"

#include <utility>

void Findings::Add(AsnObject<DVCSTargetEtcChain> chain, bool passed) {
  AppendItem(*chains_, std::move(chain));
  if (!passed) NoteFailure();
}

void Findings::MoveTo(DVCSCertInfo& answer) {
  // Counted before the chains are moved away. Three passed targets and one failed give a rejection
  // with four targets; no targets give a rejection and leave `certs` alone.
  const bool hasTargets = TargetCount() != 0;
  Ensure(answer.dvStatus).status = hasTargets && !anyFailed_ ? PKIStatus_granted : PKIStatus_rejection;
  if (hasTargets) MoveInto(answer.certs, std::move(chains_));
}

// In each overload `present` has to name the union member that is filled, because encoding and
// freeing go by it.
void SetToken(DVCSCertEtcToken& token, const Certificate& cert) {
  token.present = DVCSCertEtcToken_PR_certificate;
  CopyInto(token.choice.certificate, cert);
}

void SetToken(DVCSCertEtcToken& token, const PKIStatusInfo& status) {
  token.present = DVCSCertEtcToken_PR_pkistatus;
  CopyInto(token.choice.pkistatus, status);
}

void SetToken(DVCSCertEtcToken& token, const ContentInfo& stamp) {
  token.present = DVCSCertEtcToken_PR_assertion;
  CopyInto(token.choice.assertion, stamp);
}

void SetToken(DVCSCertEtcToken& token, const CertificateList& crl) {
  token.present = DVCSCertEtcToken_PR_crl;
  CopyInto(token.choice.crl, crl);
}

void SetToken(DVCSCertEtcToken& token, const OCSPResponse& response) {
  token.present = DVCSCertEtcToken_PR_oscpresponse;
  CopyInto(token.choice.oscpresponse, response);
}

void AppendExtension(DVCSTargetEtcChain& chain, std::string_view type, ByteView value) {
  DVCSCertEtcToken& token = AppendNew(Ensure(chain.chain));
  token.present = DVCSCertEtcToken_PR_extension;
  SetOid(token.choice.extension.extnID, type);
  SetBytes(token.choice.extension.extnValue, value);
}

#include "validation/crl/CrlManagment.h"

#include <algorithm>
#include <iterator>

#include "validation/SignatureCache.h"
#include "validation/crl/CrlFinder.h"
#include "validation/crl/CrlSignature.h"
#include "validation/path/CertChain.h"

namespace {

/// Null unless the signatures lead to a root: the search goes by names, and may have followed a namesake.
CertPtr FindAnchor(const CertPtr& cert) {
  const CertPath path = Common::BuildChain(cert, {});
  const auto brokenLink = std::ranges::adjacent_find(
      path.certs,
      [](const CertPtr& issuer, const CertPtr& subject) { return !IsSignedByOrSayWhy(*subject, *issuer); });
  return path.end == CertPath::End::SelfIssued && brokenLink == path.certs.end() ? path.certs.front()
                                                                                 : nullptr;
}

}  // namespace

bool CrlManagment::VerifyCertByCrl() {
  const AutoLogger trace(__func__);
  if (!anchor_) anchor_ = FindAnchor(cert_);
  if (!anchor_) {
    verdict_.status.reason = kRevocationUndecided;
    return false;
  }
  verdict_ = session_->VerdictOn(*cert_, *anchor_, [&] {
    if (Decide()) {
      verdict_.undecidedBecause = Error::None;
    } else {
      verdict_.status.reason = kRevocationUndecided;
    }
    return verdict_;
  });
  return Reason() != kRevocationUndecided;
}

RecordPtr<CrlRevokedInfo> CrlManagment::FormateRevokedInfo() const {
  auto info = MakeRecord<CrlRevokedInfo>();
  *info = {verdict_.status.revocationTime, static_cast<uint32_t>(Reason())};
  return info;
}

// Whoever holds a revoked key would clear it, so a certificate speaks for itself only when nobody else does.
bool CrlManagment::Decide() {
  if (cert_->SameAs(*anchor_)) ownCrls_ = OwnCrls::Accepted;
  if (ConsultPoints()) return true;
  if (ownCrls_ != OwnCrls::PutOff) return false;
  ownCrls_ = OwnCrls::Accepted;
  return ConsultPoints();
}

bool CrlManagment::ConsultPoints() {
  // What the downloads at one point turned down still tells the later points which CRLs are older.
  std::vector<CrlPtr> known = carried_;
  for (const CrlPoint& point : CrlPoint::AllOf(*cert_)) {
    CrlFinder finder(
        *cert_, point, [this](const ParsedCrl& crl) { return CheckCRLSignature(crl); }, known);
    const std::vector<CrlPair> pairs = finder.FindCrlsByDistrPoint();
    if (finder.LeftOutBecause() != Error::None) verdict_.undecidedBecause = finder.LeftOutBecause();
    std::ranges::copy(finder.Refused(), std::back_inserter(known));
    for (const CrlPair& pair : pairs) {
      if (!CrlProcessForPair(pair)) continue;
      verdict_.usedCrls.push_back(pair.complete.GetCertList());
      if (pair.delta) verdict_.usedCrls.push_back(pair.delta->GetCertList());
      if (Revoked() || CoversAllReasons(reasonsMask_)) return true;
    }
  }
  return false;
}

// RFC 5280 6.3.3 (e) and (i) to (l). After an entry that could not be understood, only a delta can help.
bool CrlManagment::CrlProcessForPair(const CrlPair& pair) {
  const uint32_t reasons = pair.complete.InterimReasonsMask();
  if ((reasons & ~reasonsMask_) == 0) return false;

  CrlEntryStatus& status = verdict_.status;
  if (pair.delta) status = pair.delta->CheckRevokeStatus(*cert_);
  if (status.reason == kNotRevoked) {
    status = pair.complete.CheckRevokeStatus(*cert_);
  } else if (status.reason == kReasonRemoveFromCrl) {
    status = {};
  }
  if (status.reason == kRevocationUndecided) return false;
  reasonsMask_ |= reasons;
  return true;
}

bool CrlManagment::CheckCRLSignature(const ParsedCrl& crl) {
  return std::ranges::any_of(GetCrlIssuers(crl), [&](const CertPtr& signer) {
    return IsSignedByOrSayWhy(crl, *signer) && AcceptsSigner(signer);
  });
}

bool CrlManagment::AcceptsSigner(const CertPtr& signer) {
  if (!signer->SameAs(*cert_)) return session_->TrustsSigner(signer, *anchor_);
  if (!AllowsCrlSigning(*signer)) return false;
  if (ownCrls_ == OwnCrls::NotMet) ownCrls_ = OwnCrls::PutOff;
  return ownCrls_ == OwnCrls::Accepted;
}

/*
 * Remembers, for one validation, which CRL signers are valid under which anchor and what was
 * decided about each certificate. Judging a signer builds a chain that checks CRLs with this same
 * session, so calls nest; signersInProgress_ and kMaxSignerPaths end that recursion. Results
 * reached while a signer was refused are returned but not stored.
 */
#include "validation/crl/CrlSession.h"

#include "base/ScopeExit.h"
#include "validation/crl/CrlSignature.h"
#include "validation/path/CertChain.h"

namespace {

/// Several times what the longest path needs. Signers that vouch for each other could take exponentially
/// many.
constexpr size_t kMaxSignerPaths = 128;

}  // namespace

bool CrlSession::TrustsSigner(const CertPtr& signer, const ParsedCert& anchor) {
  const CertPtr anchorOfSigner = AnchorOfSigner(signer);
  return anchorOfSigner && IsSameAnchor(*anchorOfSigner, anchor);
}

void CrlSession::NoteValidSigner(const ParsedCert& signer, const CertPtr& anchor) {
  // This method cannot tell when the caller's check began, so any earlier refusal in the session
  // keeps the result out.
  if (refusals_ == 0) signerAnchors_.emplace(signer.Fingerprint(), anchor);
}

CertPtr CrlSession::AnchorOfSigner(const CertPtr& signer) {
  const Sha256Value& id = signer->Fingerprint();
  if (const auto known = signerAnchors_.find(id); known != signerAnchors_.end()) return known->second;
  // The limit is tested first, so a signer refused for it is never inserted and needs no removal.
  if (signerPaths_ == kMaxSignerPaths || !signersInProgress_.insert(id).second) {
    ++refusals_;
    return nullptr;
  }
  const ScopeExit done([&] { signersInProgress_.erase(id); });
  ++signerPaths_;

  const size_t refusalsBefore = refusals_;
  const CertChain chain = Common::GetCertificateChain(
      signer, {.checkCrl = true, .requireCrlSignOnLeaf = true, .crlSession = this});
  CertPtr anchor = chain.trustStatus == 0 ? chain.Anchor() : nullptr;
  // If A needs B and B needs A, the inner A is refused and the count rises from 0 to 1. Neither
  // result is stored, as B might succeed when asked for on its own. Without a refusal, a null
  // anchor is stored too, and a failed signer is not tried again.
  if (refusals_ == refusalsBefore) signerAnchors_.emplace(id, anchor);
  return anchor;
}

CrlVerdict CrlSession::VerdictOn(const ParsedCert& cert, const ParsedCert& anchor,
                                 const std::function<CrlVerdict()>& decide) {
  // The anchor is part of the key, because signers are accepted only under it and the verdict may
  // differ under another.
  const std::pair id(cert.Fingerprint(), anchor.Fingerprint());
  if (const auto known = verdicts_.find(id); known != verdicts_.end()) return known->second;

  const size_t refusalsBefore = refusals_;
  CrlVerdict verdict = decide();
  if (refusals_ == refusalsBefore) verdicts_.emplace(id, verdict);
  return verdict;
}

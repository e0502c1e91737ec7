/*
 * Judges a path from its highest certificate down to the end certificate. For each one, a fixed
 * row of steps runs up to the first fault, which is noted on the matching chain element; the
 * certificates below are still examined. Name constraints and the CRL-signer flag carry over from
 * one index to the next, so the indexes must be visited once each, in rising order. Policies come
 * last, over the whole path. Authorities that pass are noted in the CRL session, so that they need
 * no second validation as CRL signers.
 */
#include "validation/path/PathChecker.h"

#include <algorithm>

#include "base/Oids.h"
#include "runtime/time/FileTime.h"
#include "validation/RevocationReason.h"
#include "validation/SignatureCache.h"
#include "validation/crl/CrlManagment.h"
#include "validation/crl/CrlSignature.h"

namespace {

// Without a caller's policy the set holds anyPolicy alone and no restriction applies at the start,
// so a path fails only through what its own certificates demand.
bool SatisfiesPolicies(std::span<const CertPtr> path, const CheckPolicyParam* policy) {
  std::string anyPolicy = oid::kAnyPolicy;
  char* policySet[] = {anyPolicy.data()};
  return Common::CheckPolicyCorrect(path,
                                    policy ? *policy : CheckPolicyParam{policySet, 1, false, false, false});
}

}  // namespace

// The time is fixed once, so that all validity periods are compared with the same moment. Extra
// certificates rule out CRL-signer notes from the start, as a signer's own search might not find
// the same path without them.
PathChecker::PathChecker(const CertPath& path, const ChainOptions& options, CrlSession& crlSession)
    : path_(path),
      options_(options),
      crlSession_(crlSession),
      time_(options.time.value_or(CurrentFileTime())),
      standsForCrlSigners_(options.checkCrl && options.extraCerts.empty()) {}

CertChain PathChecker::Check() {
  const size_t length = path_.certs.size();
  CertChain chain;
  // The path runs downwards and the chain upwards: of three certificates, index 0 becomes element
  // 2, hence the length - 1 - index below.
  for (const CertPtr& cert : path_.certs | std::views::reverse) chain.elements.push_back({cert});
  for (size_t index = 0; index < length; ++index) {
    if (const Finding fault = FirstFault(index)) {
      chain.Reject(length - 1 - index, fault->trustBit, fault->code);
    }
    // The status also holds the faults from above, so after one fault no lower certificate is
    // offered.
    if (chain.trustStatus == 0) OfferAsCrlSigner(index);
  }
  if (chain.trustStatus == 0 && !SatisfiesPolicies(path_.certs, options_.policy)) {
    chain.Reject(0, kTrustPolicyViolated, Error::CertLacksPolicy);
  }
  return chain;
}

// The order decides which fault is reported. Revocation stands last, so no CRL check is made for a
// certificate that has already failed.
PathChecker::Finding PathChecker::FirstFault(size_t index) {
  static constexpr Finding (PathChecker::*kSteps[])(size_t) = {
      &PathChecker::CheckTrust,
      &PathChecker::CheckSignature,
      &PathChecker::CheckValidity,
      &PathChecker::CheckCriticalExtensions,
      &PathChecker::CheckBasicConstraints,
      &PathChecker::CheckKeyUsage,
      &PathChecker::ApplyNameConstraints,
      &PathChecker::CheckRevocation,
  };
  for (const auto step : kSteps) {
    if (const Finding fault = (this->*step)(index)) return fault;
  }
  return {};
}

PathChecker::Finding PathChecker::CheckTrust(size_t index) {
  if (index != 0) return {};
  if (path_.end == CertPath::End::Incomplete) return Fault{kTrustPartialChain, Error::ChainPartial};
  if (path_.end == CertPath::End::Cyclic) return Fault{kTrustCyclic, Error::ChainCyclic};
  if (!Common::IsCertSelfRoot(CertAt(0))) return Fault{kTrustUntrustedRoot, Error::RootNotTrusted};
  return {};
}

PathChecker::Finding PathChecker::CheckSignature(size_t index) {
  const ParsedCert& cert = CertAt(index);
  // The top certificate is checked with its own key. It gets here only if it is self-issued and a
  // trusted root, since CheckTrust has stopped the others.
  const ParsedCert& issuer = CertAt(index == 0 ? 0 : index - 1);
  if (Common::checkCertSignature(cert, issuer)) return {};
  // A signature that nothing here checks is not known to be broken.
  if (const Error uncheckable = UncheckableSignature(cert, issuer); uncheckable != Error::None)
    return Fault{kTrustAlgorithmUnknown, uncheckable};
  return Fault{kTrustSignatureInvalid, Error::CertSignatureInvalid};
}

PathChecker::Finding PathChecker::CheckValidity(size_t index) {
  if (Common::certVerifyTimeValidity(time_, CertAt(index)) == 0) return {};
  return Fault{kTrustNotTimeValid, Error::CertNotTimeValid};
}

PathChecker::Finding PathChecker::CheckCriticalExtensions(size_t index) {
  const CertExtensions& extensions = CertAt(index).ExtensionsOrNone();
  const std::span unknown(extensions.notInterpreted, extensions.notInterpretedCount);
  // An unknown extension is tolerated unless it is critical. A repeated one is refused even if it
  // is understood, as RFC 5280 allows one instance of each.
  if (std::ranges::none_of(unknown, &NotInterpretedCertExt::critical) && !CertAt(index).RepeatsAnExtension())
    return {};
  return Fault{kTrustUnsupportedExtension, Error::CertUnknownCriticalExtension};
}

PathChecker::Finding PathChecker::CheckBasicConstraints(size_t index) {
  if (IsEndCertificate(index)) return {};
  const BasicConst* constraints = CertAt(index).ExtensionsOrNone().basicConstraints;
  if (!constraints) return Fault{kTrustBasicConstraintsViolated, Error::CaLacksBasicConstraints};
  if (!constraints->cA) return Fault{kTrustBasicConstraintsViolated, Error::CaIsEndEntity};
  const int32_t limit = constraints->pathLenConstraint;
  // A limit of -1 means none. With root, A, B and end certificate, and neither A nor B
  // self-issued, the root counts 2, so its limit of 1 is exceeded.
  if (limit == -1 || CountAuthoritiesBelow(index) <= limit) return {};
  return Fault{kTrustBasicConstraintsViolated, Error::PathLengthExceeded};
}

// RFC 5280 6.1.4 (l): neither self-issued certificates nor the end certificate count against the path length.
int64_t PathChecker::CountAuthoritiesBelow(size_t index) const {
  // Not for the end certificate: its offset would lie beyond the shortened span.
  const auto intermediates = std::span(path_.certs).first(path_.certs.size() - 1).subspan(index + 1);
  return std::ranges::count_if(intermediates,
                               [](const CertPtr& cert) { return !Common::IsSelfPublished(*cert); });
}

PathChecker::Finding PathChecker::CheckKeyUsage(size_t index) {
  if (IsEndCertificate(index)) {
    if (!options_.requireCrlSignOnLeaf || AllowsCrlSigning(CertAt(index))) return {};
    return Fault{kTrustWrongUsage, Error::CaLacksCrlSign};
  }
  const KeyUsage* usage = CertAt(index).ExtensionsOrNone().keyUsage;
  // Key usage restricts only where it is present, so an authority without the extension passes.
  if (!usage || (usage->bits & ZORV_KEY_USAGE_KEY_CERT_SIGN)) return {};
  return Fault{kTrustWrongUsage, Error::CaLacksKeyCertSign};
}

PathChecker::Finding PathChecker::ApplyNameConstraints(size_t index) {
  const ParsedCert& cert = CertAt(index);
  // RFC 5280 6.1.3 (b): a CA that changes its key keeps a name that its own constraints need not permit.
  const bool exempt = !IsEndCertificate(index) && Common::IsSelfPublished(cert);
  // The names are tested before the certificate's own constraints are added, because those bind
  // only what is below it.
  if (!exempt && !nameConstraints_.CheckConstraints(cert.Value())) {
    return Fault{kTrustNameConstraintsViolated, Error::CertNameNotPermitted};
  }
  nameConstraints_.AddConstraints(cert.Value());
  return {};
}

PathChecker::Finding PathChecker::CheckRevocation(size_t index) {
  // The top certificate has no authority above it whose CRL could list it.
  if (!options_.checkCrl || index == 0) return {};
  CrlManagment checker(path_.certs[index], path_.certs.front(), crlSession_);
  // False means undecided, which is a fault and not a pass. Revoked and Reason are read only after
  // a true result.
  if (!checker.VerifyCertByCrl()) {
    const Error why = checker.UndecidedBecause();
    return Fault{kTrustRevocationUnknown, why == Error::None ? Error::RevocationUndetermined : why};
  }
  if (!checker.Revoked()) return {};
  return Fault{kTrustRevoked,
               checker.Reason() == kReasonCertificateHold ? Error::OnHoldByCrl : Error::RevokedByCrl};
}

// An authority usually signs the CRL for the next certificate. Its own path is the upper part of this one,
// and validating that again at each level would make the cost quadratic in the depth.
void PathChecker::OfferAsCrlSigner(size_t index) {
  const ParsedCert& cert = CertAt(index);
  // Tested for now and not for time_, as CRLs are judged as of now. Once false, the flag stays
  // false for everything below.
  standsForCrlSigners_ = standsForCrlSigners_ && Common::certVerifyTimeValidity({}, cert) == 0;
  if (!standsForCrlSigners_ || IsEndCertificate(index)) return;

  // What remains are the rules that differ for an end certificate.
  const bool namesWereChecked = index == 0 || !Common::IsSelfPublished(cert);
  const auto ownPath = std::span(path_.certs).first(index + 1);
  // At the end of its own path a self-issued authority would not be exempt from name constraints,
  // so below the top it is not offered. Its policies are tried again without the caller's, over
  // its own path only.
  if (namesWereChecked && AllowsCrlSigning(cert) && SatisfiesPolicies(ownPath, nullptr)) {
    crlSession_.NoteValidSigner(cert, path_.certs.front());
  }
}

/*
 * Decides whether a certificate may answer for a CA and whether it signed a given OCSP answer.
 * CheckOcspSignature takes the tests in order: the responder is the one the answer names, it holds
 * the issuer's key or a delegation, its path is valid, and the signature verifies. It learns who
 * the issuer is only from the CertID in the answer; SpeaksForIssuer is for callers that have the
 * issuer's certificate and need the responder tied to it.
 */
#include "validation/ocsp/ResponderCheck.h"

#include <algorithm>
#include <ranges>

#include "base/Oids.h"
#include "certdata/extensions/CertExtensions.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "crypto/CryptoApi.h"
#include "crypto/facade/SignedBytes.h"
#include "crypto/stores/StoreList.h"
#include "validation/SignatureCache.h"
#include "validation/ocsp/CertId.h"
#include "validation/path/Issuers.h"

namespace {

bool IsInRootStore(const ParsedCert& cert) {
  const auto roots = Common::GetAllCertificatesFromStore(kRootStore);
  return roots && roots->Find(cert.Der());
}

ChainOptions PathOptions(const ResponderRules& rules, bool checkCrl = false) {
  return {.extraCerts = rules.extraCerts,
          .time = rules.time,
          .checkCrl = checkCrl,
          .fromProofs = rules.fromProofs};
}

bool IsCertifiedByIssuer(const CertPtr& responder, const CertID& id, const ResponderRules& rules) {
  // Finding an issuer is not enough: its key must be the one the CertID names and must verify the
  // responder's signature, so a delegate of another CA is refused.
  const CertPtr certifier = FindIssuer(responder, PathOptions(rules));
  return certifier && NamesIssuerKey(id, *certifier) && IsSignedByOrSayWhy(*responder, *certifier);
}

bool HasNoCheck(const ParsedCert& responder) {
  return FindExtension(responder.Fields().extensions, oid::kOcspNoCheck) != nullptr;
}

void RequireDelegation(const CertPtr& responder, const CertID& id, const ResponderRules& rules) {
  Require(CertExtensionClass::IsCertEKUIncludeOID(responder->Value(), oid::kOcspSigning) &&
              (IsInRootStore(*responder) || IsCertifiedByIssuer(responder, id, rules)),
          Error::OcspResponderWrongPurpose);
  Require(!rules.requireNoCheck || HasNoCheck(*responder), Error::OcspNoCheckMissing);
}

}  // namespace

bool NamesResponder(const ResponderID& id, const ParsedCert& cert) {
  if (id.present == ResponderID_PR_byName)
    return ParsedName(id.choice.byName).Matches(cert.Subject(), NameMatch::AllAttributes);
  // By the CSP on every thread: a token need not have SHA-1.
  const auto keyHash = API::CalculateHash(oid::kSha1, KeyBits(cert));
  return keyHash && SameBytes(*keyHash, BytesOf(id.choice.byKey));
}

CertPtr FindOcspOperatorCert(const ParsedOcsp& answer, const CertList& candidates) {
  if (answer.FirstCert()) return answer.FirstCert();
  // Goes from the back, so of two candidates that match, the later one wins.
  for (const CertPtr& candidate : candidates | std::views::reverse) {
    if (NamesResponder(answer.Fields().responderID, *candidate)) return candidate;
  }
  return nullptr;
}

bool CheckOcspSignature(const ParsedOcsp& answer, const CertPtr& responder, const ResponderRules& rules) {
  return GuardStep(__func__, Error::None, [&] {
    // Else the answer would say that someone answered who did not.
    Require(responder && NamesResponder(answer.Fields().responderID, *responder),
            Error::OcspResponderUndefined);
    Require(answer.FirstResponse());
    const CertID& id = answer.FirstResponse()->certID;
    // The issuer itself needs no delegation.
    const bool checkResponderAuth = !NamesIssuerKey(id, *responder);
    // A CertID in a hash that cannot be calculated also leads here, and then only a responder in
    // the root store can pass.
    if (checkResponderAuth) RequireDelegation(responder, id, rules);

    // CRLs are consulted just for a delegate without the no-check extension: not for the issuer
    // itself, nor for a delegate that has it.
    Common::RequireValidChain(responder,
                              PathOptions(rules, /*checkCrl=*/checkResponderAuth && !HasNoCheck(*responder)),
                              Error::CheckedChainMalformed);
    if (answer.IsSignedBy(*responder)) return;
    // An answer signed in an algorithm that is not checked here is not a forged one.
    const Error uncheckable =
        UncheckableSignedBytes(responder->PublicKey(), OidText(answer.Value().signatureAlgorithm.algorithm));
    Require(uncheckable == Error::None, uncheckable);
    Fail(Error::OcspSignatureInvalid);
  });
}

bool SpeaksForIssuer(const ParsedOcsp& answer, const ParsedCert& responder, const ParsedCert& issuer) {
  const bool posesAsIssuer = SameBytes(KeyBits(responder), KeyBits(issuer));
  // Only the key bits were compared, not the algorithm or its parameters, so with another
  // certificate of that key the answer has to verify under the issuer's own.
  if (posesAsIssuer && !responder.SameAs(issuer) && !answer.IsSignedBy(issuer)) return false;
  // Anyone can make an RSA or DSA key that fits a given signature, and have it certified as an end entity's.
  const BasicConst* constraints = responder.ExtensionsOrNone().basicConstraints;
  // A responder with the issuer's key passes at once only as a CA; otherwise it must be in the
  // root store or, like any delegate, carry the issuer's signature.
  return (posesAsIssuer && constraints && constraints->cA) || IsInRootStore(responder) ||
         IsSignedByOrSayWhy(responder, issuer);
}

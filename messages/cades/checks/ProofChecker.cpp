/*
 * Judges certificates by the proofs that a signature or token carries: its certificate values,
 * references and revocation values. The chain checks build a chain as of moment_, compare it with
 * the values and references, and note in used_ the CRLs and OCSP answers they rely on. The later
 * checks work through used_, and CheckAnswer in turn collects the responders that
 * CheckProofOcspCerts goes through. Run too early, those checks find empty lists and pass.
 */
#include "messages/cades/checks/ProofChecker.h"

#include <algorithm>
#include <ranges>

#include "base/Ticks.h"
#include "messages/cades/proofs/ProofSet.h"
#include "messages/cades/proofs/References.h"
#include "messages/cms/SignerCheck.h"
#include "messages/timestamp/TspManagment.h"
#include "validation/crl/CrlSignature.h"
#include "validation/ocsp/ResponderCheck.h"

namespace {

constexpr size_t kMostCertValues = 256;

}  // namespace

CertList BoundedCertValues(const AdvancedAttribStruct& attrs) {
  const CertificateValues* values = attrs.attrCertificateValues.get();
  // 256 values are parsed, but 257 give an empty list, in which CheckIncludedCertsInCertValues
  // then finds no certificate of a chain.
  return Items(values).size() <= kMostCertValues ? ParseCertificates(values) : CertList();
}

ProofChecker::ProofChecker(const AdvancedAttribStruct& attrs, FILETIME moment,
                           std::optional<FILETIME> signedAt)
    : attrs_(attrs),
      moment_(moment),
      signedAt_(signedAt),
      certs_(BoundedCertValues(attrs)),
      proofs_(attrs.attrRevocationValuesXades ? ParseProofs(*attrs.attrRevocationValuesXades)
                                              : ParseProofs(attrs.attrRevocationValues.get())) {}

void ProofChecker::CheckProofSignerCert(const CertPtr& signer, CertChain& chain) {
  chain = Common::GetCertificateChain(signer, AtTheMoment());
  // Only an authority with a wrong clock dates the ES-C stamp before the stamp that it covers, but then the
  // moment alone would pass a signature made after the signer's certificate expired.
  if (signedAt_ && !TspManagment(*attrs_.attrSignatureTimeStamp).IsCertValidAtTspTime(*signer) &&
      !chain.elements.empty()) {
    // An error already found for the signer's certificate is kept; CertNotTimeValid is only for
    // one that has none.
    const Error first = chain.elements.front().code;
    chain.Reject(0, kTrustNotTimeValid, first == Error::None ? Error::CertNotTimeValid : first);
  }
  Common::SetCertChainError(chain.trustStatus);
  Require(chain.trustStatus == 0, Error::SignerChainMalformed);
  CheckIncludedCertsInCertValues(chain);
  CheckSigningCertificate(*signer);
  // Position 0 is left out because CheckSigningCertificate has matched the signer's own
  // certificate.
  CheckCertificatesRefs(chain, 1);
  Require(FindRevValueForCertChain(chain, 0), Error::RevocationValuesIncomplete);
}

void ProofChecker::CheckProofTspCert(const CertPtr& tsa, size_t firstReferenced) {
  CertChain chain = Common::RequireValidChain(tsa, AtTheMoment(), Error::TsaChainMalformed);
  CheckIncludedCertsInCertValues(chain);
  CheckCertificatesRefs(chain, firstReferenced);
  Require(FindRevValueForCertChain(chain, 1), Error::RevocationValuesIncomplete);
}

void ProofChecker::CheckSigningCertificate(const ParsedCert& cert) const {
  const SigningCertificateV2* v2 = attrs_.attrSigningCertificateV2.get();
  const SigningCertificate* v1 = attrs_.attrSigningCertificate.get();
  // A hash that is not computed here names no other certificate.
  const Error uncheckable = UncheckableCertRefs(v2, v1);
  Require(uncheckable == Error::None, uncheckable);
  Require(CheckSignerCertByCertRefs(cert, v2, v1), Error::SignerCertSubstituted);
}

void ProofChecker::CheckIncludedCertsInCertValues(const CertChain& chain) const {
  for (const CertChainElement& element : chain.elements) {
    Require(HasCert(certs_, *element.certificate), Error::ChainCertMissingFromValues);
  }
}

void ProofChecker::CheckCertificatesRefs(const CertChain& chain, size_t first) const {
  FailingWith(Error::CertificateRefsIncomplete, [&] {
    for (const CertChainElement& element : chain.elements | std::views::drop(first)) {
      Require(IsReferenced(*element.certificate, attrs_.attrCertificateRefs.get()));
    }
  });
}

bool ProofChecker::FindRevValueForCertChain(CertChain& chain, size_t first) {
  // The last certificate has no issuer in the chain and is not looked up. In a chain of signer, CA
  // and root, a start at 0 looks up the signer and the CA, a start at 1 only the CA. A chain of
  // one certificate passes without proofs.
  for (size_t i = first; i + 1 < chain.elements.size(); ++i) {
    const ProofFinding finding =
        ConsultProofs(proofs_, *chain.elements[i].certificate, *chain.elements[i + 1].certificate, signedAt_);
    for (const RevocationProof& proof : finding.used) used_.push_back({proof, chain.IssuersOf(i)});
    if (finding.status == ProvenStatus::Good) continue;

    const bool revoked = finding.status == ProvenStatus::Revoked;
    const Error code = revoked ? Error::RevokedAtSigningTime : Error::CertStatusUndetermined;
    chain.Reject(i, revoked ? kTrustRevoked : kTrustRevocationUnknown, code);
    // The callers raise RevocationValuesIncomplete whatever the cause, so the exact reason is
    // recorded first.
    RecordError(code);
    return false;
  }
  return true;
}

// Two passes, so that a bad CRL is reported before a bad OCSP answer, wherever they stand in
// used_.
void ProofChecker::CheckRevocationValues() {
  for (const auto& [proof, issuers] : used_) {
    if (proof.crl) CheckCrl(*proof.crl, issuers);
  }
  for (const auto& [proof, issuers] : used_) {
    // There is a nearest issuer, since FindRevValueForCertChain notes proofs only for certificates
    // that have one above them.
    if (proof.answer) CheckAnswer(*proof.answer, issuers.front());
  }
}

void ProofChecker::CheckCrl(const ParsedCrl& crl, const CertList& issuers) const {
  Require(CheckCRLSignature(crl, certs_, moment_, issuers), Error::CrlIntegrityFailed);
  Require(crl.IsCurrentAt(moment_), Error::CrlNotCurrent);
}

void ProofChecker::CheckAnswer(const ParsedOcsp& answer, const CertPtr& issuer) {
  // After a change of keys, the values may hold several certificates with the issuer's name.
  const bool fromIssuer = !answer.FirstCert() && answer.IsSignedBy(*issuer);
  // When the answer brings no certificate and the issuer's key verifies it, the issuer is the only
  // candidate; otherwise all certificate values are searched.
  const CertPtr responder = FindOcspOperatorCert(answer, fromIssuer ? CertList{issuer} : certs_);
  Require(responder, Error::OcspResponderCertNotFound);
  Require(CheckOcspSignature(
              answer, responder,
              {.extraCerts = certs_, .time = moment_, .requireNoCheck = true, .fromProofs = true}) &&
              SpeaksForIssuer(answer, *responder, *issuer),
          Error::OcspIntegrityFailed);
  ocspResponderCerts_.push_back(responder);
  const std::optional<FILETIME> thisUpdate = answer.GetOcspTime();
  // An answer without a time fails, and one from the very moment passes.
  Require(thisUpdate && *thisUpdate <= moment_, Error::OcspLaterThanEscStamp);
}

void ProofChecker::CheckRevocationRefs() const {
  // Only proofs that were relied on need a reference; unused revocation values are not looked at.
  for (const UsedProof& used : used_) {
    Require(IsReferenced(used.proof, attrs_.attrRevocationRefs.get()), Error::RevocationHashMismatch);
  }
}

void ProofChecker::CheckProofOcspCerts() const {
  for (const CertPtr& responder : ocspResponderCerts_) {
    const CertChain chain = Common::RequireValidChain(responder, AtTheMoment(), Error::OcspChainMalformed);
    CheckIncludedCertsInCertValues(chain);
    // Unlike for the signer, position 0 counts: the responder's own certificate needs a reference
    // too.
    CheckCertificatesRefs(chain, 0);
  }
}

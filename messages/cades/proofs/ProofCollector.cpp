/*
 * Collects certificates and revocation proofs for a chain into a ProofSet, and moves such proofs
 * into a time-stamp token. AddChain walks a chain upwards and obtains proofs for the certificates
 * that need them, from an OCSP responder first and from CRLs when no usable answer comes. The
 * responders' own chains are added afterwards, because they are known only once the answers are in
 * the set. What is fetched passes through ConsultProofs, so only proofs that it relies on are
 * kept.
 */
#include "messages/cades/proofs/ProofCollector.h"

#include "messages/cades/proofs/ClockLag.h"
#include "messages/cms/SignedMessage.h"
#include "messages/verify/ChainRevocation.h"
#include "validation/crl/CrlManagment.h"
#include "validation/crl/CrlSignature.h"
#include "validation/ocsp/OcspManagment.h"

namespace {

/// Null unless a responder says "good"; raises when it says "revoked".
OcspPtr AskResponder(const CertPtr& cert) {
  OcspManagment client(cert, {.requireNoCheck = true});
  // Null sends the caller on to CRLs, whereas a revoked status raises, so that no CRL can outvote
  // it.
  if (!client.VerifyCertByOcsp() || client.GetRevokeStatus() == kRevocationUndecided) return nullptr;
  Require(client.GetRevokeStatus() == kNotRevoked, Error::RevokedByOcsp);
  return client.GetBasicOCSPResponse();
}

RevocationProofs FetchCrls(const CertPtr& cert, const CertPtr& anchor, const std::vector<CrlPtr>& carried) {
  CrlManagment checker(cert, anchor);
  checker.AlsoWeigh(carried);
  const bool decided = checker.VerifyCertByCrl();
  Require(decided, checker.UndecidedBecause());
  Require(!checker.Revoked(), Error::RevokedByCrl);
  RevocationProofs crls;
  for (const CrlPtr& crl : checker.GetAllCrl()) crls.push_back({.crl = crl});
  return crls;
}

/// A CA may sign its CRLs with another key than the one that the chain runs through.
void AddCrlSigner(ProofSet& set, const ParsedCrl& crl, const CertList& issuers) {
  const CertPtr signer = CheckCRLSignature(crl, issuers, std::nullopt, issuers);
  Require(signer, Error::CrlIntegrityFailed);
  // The issuers of the chain are left to AddChain, which adds the chain's certificates itself.
  if (HasCert(issuers, *signer)) return;
  set.AddCertRef(signer);
  set.AddCertValue(signer);
}

}  // namespace

ProofSet ProofCollector::CreateAdvancedAttrForSignerCertChain(const CertChain& chain) const {
  const AutoLogger trace(__func__);
  ProofSet set;
  AddChain(set, chain, /*firstProved=*/0, EndCertRef::Omitted);
  CreateAdvancedAttrForOCSPCerts(set);
  return set;
}

ProofSet ProofCollector::GetTimeStampAdvancedAttr(const TspManagment& stamp, EndCertRef tsaRef) const {
  const AutoLogger trace(__func__);
  Require(stamp.GetTspCert(), Error::TsaCertUnavailable);
  ProofSet set;
  AddChain(set, Common::RequireValidChain(stamp.GetTspCert(), {}, Error::TsaChainMalformed),
           /*firstProved=*/1, tsaRef);
  CreateAdvancedAttrForOCSPCerts(set);
  return set;
}

// A certificate that the set already has is not asked about again, but it may still lack its reference.
void ProofCollector::AddChain(ProofSet& set, const CertChain& chain, size_t firstProved,
                              EndCertRef endRef) const {
  const size_t root = chain.elements.size() - 1;
  for (size_t i = 0; i <= root; ++i) {
    const CertPtr& cert = chain.elements[i].certificate;
    // Must be worked out before AddCertValue, after which the set would hold the certificate and
    // none would get a proof. The root never gets one: of end, CA and root, a `firstProved` of 0
    // proves the first two, and 1 only the CA.
    const bool needsProof = i >= firstProved && i < root && !HasCert(set.Certs(), *cert);
    if (i > 0 || endRef == EndCertRef::Included) set.AddCertRef(cert);
    set.AddCertValue(cert);
    if (needsProof)
      FailingWith(Error::RevocationProofUnavailable, [&] { AddRevocationProofs(set, chain, i); });
  }
}

// The list grows on the way, so the responders of responders are covered. An answer without a certificate is
// from the issuer itself, which the set has.
void ProofCollector::CreateAdvancedAttrForOCSPCerts(ProofSet& set) const {
  // The size is read anew on each pass. The growth ends because AddChain asks for no proofs of a
  // certificate that the set already holds.
  for (size_t i = 0; i < set.Proofs().size(); ++i) {
    // A copy of the pointer, since AddChain may append to the list and move its elements.
    const OcspPtr answer = set.Proofs()[i].answer;
    if (!answer || !answer->FirstCert()) continue;
    AddChain(set, Common::RequireValidChain(answer->FirstCert(), {}, Error::OcspChainMalformed),
             /*firstProved=*/1, EndCertRef::Included);
  }
}

void ProofCollector::AddRevocationProofs(ProofSet& set, const CertChain& chain, size_t position) const {
  for (const RevocationProof& proof : GetCertRevValue(chain, position)) {
    set.AddProof(proof);
    if (proof.crl) AddCrlSigner(set, *proof.crl, chain.IssuersOf(position));
  }
}

RevocationProofs ProofCollector::GetCertRevValue(const CertChain& chain, size_t position) const {
  const CertPtr& cert = chain.elements[position].certificate;
  const OcspPtr answer = AskForRecentAnswer(cert);
  const RevocationProofs offered =
      answer ? RevocationProofs{{.answer = answer}} : FetchCrls(cert, chain.Anchor(), carried_);
  // The issuer at `position + 1` exists because AddChain asks for no proof of the root.
  ProofFinding finding = ConsultProofs(offered, *cert, *chain.elements[position + 1].certificate, signedAt_);
  Require(finding.status == ProvenStatus::Good, Error::CertStatusUndetermined);
  return std::move(finding.used);
}

OcspPtr ProofCollector::AskForRecentAnswer(const CertPtr& cert) const {
  // Without `signedAt_` no answer is too old, as an absent time is less than any other. This also
  // means that `signedAt_` has a value where it is dereferenced below.
  const auto isTooOld = [&](const OcspPtr& answer) { return answer && answer->GetOcspTime() < signedAt_; };
  OcspPtr answer = AskResponder(cert);
  if (isTooOld(answer) && WaitOutClockLag(answer->GetOcspTime().value(), *signedAt_))
    answer = AskResponder(cert);
  return isTooOld(answer) ? nullptr : answer;
}

std::vector<CrlPtr> CarriedCrls(const SignedData& message, const SignerInfo& signer) {
  std::vector<CrlPtr> crls = CarriedCrls(message);
  const AdvancedAttribStruct attrs = AttributesAsRead(signer);
  // The XML form is preferred; the other one is read only in its absence.
  const RevocationProofs values = attrs.attrRevocationValuesXades
                                      ? ParseProofs(*attrs.attrRevocationValuesXades)
                                      : ParseProofs(attrs.attrRevocationValues.get());
  for (const RevocationProof& value : values) {
    if (crls.size() == kMostCarriedCrls) break;
    if (value.crl) crls.push_back(value.crl);
  }
  return crls;
}

AsnObject<ContentInfo> UpgradeTimeStamp(const TspManagment& stamp, const ProofSet& tsaProofs,
                                        const std::string& hashOid) {
  const AsnObject<SignedContent> token = DecodeSignedMessage(stamp.GetTokenDer());
  SignedData& data = token->signedData.value;
  // Neither the certificates nor the unsigned attributes are under the signer's signature, so the
  // token's signature still holds after both have changed.
  ResetMember(data.certificates);
  AddUnsignAttrsToSign(tsaProofs.ToAttributes(hashOid), SignerAt(data, 0));
  return DecodeOrFail<ContentInfo>(EncodeOrFail(*token));
}

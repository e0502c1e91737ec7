/*
 * Holds collected certificates and proofs without duplicates, turns them into attributes of values
 * and references, and writes those into a SignerInfo. ToAttributes builds the attributes from the
 * three lists, and AddUnsignAttrsToSign encodes them into the signer. AttributesAsRead goes the
 * other way and reads a signer's attributes back from its encoding.
 */
#include "messages/cades/proofs/ProofSet.h"

#include <algorithm>

#include "base/Oids.h"
#include "messages/cades/proofs/References.h"
#include "messages/cms/Attributes.h"

namespace {

void AddRevocationValue(RevocationValues& values, const RevocationProof& proof) {
  if (proof.crl) {
    AppendItem(Ensure(values.crlVals), Clone(proof.crl->Value()));
  } else {
    AppendItem(Ensure(values.ocspVals), Clone(proof.answer->Value()));
  }
}

/// Empty for an absent attribute.
template <class T>
Bytes EncodeValueOf(const AsnObject<T>& attribute) {
  // Empty bytes can stand for absence, because a present list without items still encodes to a tag
  // and a length.
  return attribute ? EncodeOrFail(*attribute, Error::UnsignedAttributeAddFailed) : Bytes();
}

}  // namespace

bool HasCert(const CertList& certs, const ParsedCert& cert) {
  return std::ranges::any_of(certs, [&](const CertPtr& held) { return held->SameAs(cert); });
}

void ProofSet::AddCertValue(const CertPtr& cert) {
  if (!HasCert(certs_, *cert)) certs_.push_back(cert);
}

// References are kept apart from values: a signer's chain of three certificates gives three values
// but two references, as the signer's own is omitted.
void ProofSet::AddCertRef(const CertPtr& cert) {
  if (!HasCert(referencedCerts_, *cert)) referencedCerts_.push_back(cert);
}

void ProofSet::AddProof(const RevocationProof& proof) {
  // Proofs are compared by their encodings, the same bytes that a reference hashes.
  const auto isSame = [&](const RevocationProof& held) { return SameBytes(held.Der(), proof.Der()); };
  if (std::ranges::none_of(proofs_, isSame)) proofs_.push_back(proof);
}

void ProofSet::AddInTSPAttrToCompleteSignAttr(const ProofSet& tsaProofs) {
  for (const CertPtr& cert : tsaProofs.certs_) AddCertValue(cert);
  for (const CertPtr& cert : tsaProofs.referencedCerts_) AddCertRef(cert);
  for (const RevocationProof& proof : tsaProofs.proofs_) AddProof(proof);
}

AdvancedAttribStruct ProofSet::ToAttributes(const std::string& hashOid) const {
  AdvancedAttribStruct attrs;
  attrs.attrRevocationValues = AsnObject<RevocationValues>::Create();
  attrs.attrRevocationRefs = AsnObject<CompleteRevocationRefs>::Create();
  attrs.attrCertificateValues = AsnObject<CertificateValues>::Create();
  attrs.attrCertificateRefs = AsnObject<CompleteCertificateRefs>::Create();
  // Value and reference are appended in one pass, so every proof has exactly one of each.
  for (const RevocationProof& proof : proofs_) {
    AddRevocationValue(*attrs.attrRevocationValues, proof);
    AppendItem(*attrs.attrRevocationRefs,
               FailingWith(Error::RevocationRefFailed, [&] { return GetRevRef(proof, hashOid); }));
  }
  for (const CertPtr& cert : certs_) AppendItem(*attrs.attrCertificateValues, Clone(cert->Value()));
  for (const CertPtr& cert : referencedCerts_) {
    AppendItem(*attrs.attrCertificateRefs,
               FailingWith(Error::CertificateRefFailed, [&] { return GetCertRef(*cert, hashOid); }));
  }
  return attrs;
}

void AddUnsignAttrsToSign(const AdvancedAttribStruct& attrs, SignerInfo& signer) {
  // All encoding happens before the first change, so that a failure here cannot leave the signer
  // with only some of the attributes.
  const std::pair<std::string_view, Bytes> encoded[] = {
      {oid::kRevocationValues, EncodeValueOf(attrs.attrRevocationValues)},
      {oid::kRevocationRefs, EncodeValueOf(attrs.attrRevocationRefs)},
      {oid::kCertificateValues, EncodeValueOf(attrs.attrCertificateValues)},
      {oid::kCertificateRefs, EncodeValueOf(attrs.attrCertificateRefs)},
      {oid::kSignatureTimeStamp, EncodeValueOf(attrs.attrSignatureTimeStamp)},
      {oid::kEscTimeStamp, EncodeValueOf(attrs.attrEscTimeStamp)},
  };
  for (const auto& [type, value] : encoded) {
    // An absent attribute leaves what the signer already has of that type.
    if (value.empty()) continue;
    if (type != oid::kSignatureTimeStamp) RemoveAttributes(signer.unsignedAttrs, type);
    AddAttrToAttrSet(signer.unsignedAttrs, type, value);
  }
}

AdvancedAttribStruct AttributesAsRead(const SignerInfo& signer) {
  // Encoding and decoding again puts the attributes in DER order; the object in memory may still
  // have them in the order of their insertion.
  AdvancedAttribStruct attrs = AdvancedAttribStruct::Of(*DecodeOrFail<SignerInfo>(EncodeOrFail(signer)));
  Require(attrs.malformed.empty(), Error::DecodeFailed);
  return attrs;
}

/*
 * Builds the signed attributes of a new signer. The Create functions each give the DER of one
 * attribute value, and FormateSignAttrs collects the values in a set and encodes it. The content
 * type, the message digest and a reference to the certificate are always included, while the
 * comment and the signing time depend on the parameters.
 */
#include "messages/sign/SignedAttributes.h"

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/ber/Tlv.h"
#include "certdata/Der.h"
#include "certdata/names/GeneralNameAccess.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/Attributes.h"
#include "runtime/time/Zorv_time.h"

namespace {

constexpr ber::Tag kBmpString = 0x1E;

Bytes CreateContentTypeAttr(std::string_view dotted) {
  const Bytes content = OidContent(dotted);
  // An identifier that gives no octets is refused, or an empty OBJECT IDENTIFIER would be signed.
  Require(!content.empty(), Error::BadObjectIdentifier);
  return ber::WriteElement(ber::kOid, content);
}

Bytes CreateMessageDigestAttr(ByteView contentDigest) {
  return ber::WriteElement(ber::kOctetString, contentDigest);
}

// This older form has no field for the hash algorithm: it implies SHA-1, so it serves only keys
// with that hash.
Bytes CreateCertRefV1(ByteView certHash) {
  const auto reference = AsnObject<SigningCertificate>::Create();
  SetBytes(AppendNew(reference->certs).certHash, certHash);
  return EncodeOrFail(*reference);
}

// Names the hash algorithm, and adds the issuer and serial number to the hash.
Bytes CreateCertRefV2(const ParsedCert& cert, std::string_view hashOid, ByteView certHash) {
  const auto reference = AsnObject<SigningCertificateV2>::Create();
  auto& id = AppendNew(reference->certs);
  MoveInto(id.hashAlgorithm, MakeAlgorithm(hashOid));
  SetBytes(id.certHash, certHash);
  FillIssuerSerial(Ensure(id.issuerSerial), cert.Fields());
  return EncodeOrFail(*reference);
}

// Four octets per character, not two: existing signatures carry the comment this way.
Bytes CreateSignComment(std::wstring_view comment) {
  Bytes units;
  for (const wchar_t character : comment) {
    // Highest octet first: "Hi" becomes 1E 08 00 00 00 48 00 00 00 69.
    for (const int shift : {24, 16, 8, 0}) units.push_back(static_cast<uint8_t>(character >> shift));
  }
  return ber::WriteElement(kBmpString, units);
}

// RFC 5652 11.3: UTCTime until the end of 2049.
Bytes CreateSignTime() {
  return EncodeOrFail(*Zorv_time::FormateTime_t(Zorv_time::SystemTimeAsFileTime()));
}

}  // namespace

Bytes FormateSignAttrs(const SignerInfoParam& param, ByteView contentDigest, const ParsedCert& cert,
                       const CommonSignParam& key) {
  // Unlike SignedAttributes, this type is sorted as it is encoded.
  const auto set = AsnObject<Attributes>::Create();
  Attributes* attrs = set.get();
  AddAttrToAttrSet(attrs, oid::kContentType, CreateContentTypeAttr(param.eContentType));
  AddAttrToAttrSet(attrs, oid::kMessageDigest, CreateMessageDigestAttr(contentDigest));

  const std::string& hashOid = key.algsInfo.hashAlgOid;
  // The key's own hash is used for the certificate too, and so decides below which form of
  // reference is written.
  const Bytes certHash = HashOrFail(hashOid, cert.Der(), key.Provider());
  if (hashOid == oid::kSha1) {
    AddAttrToAttrSet(attrs, oid::kSigningCertificate, CreateCertRefV1(certHash));
  } else {
    AddAttrToAttrSet(attrs, oid::kSigningCertificateV2, CreateCertRefV2(cert, hashOid, certHash));
  }

  if (!param.comment.empty()) AddAttrToAttrSet(attrs, oid::kComment, CreateSignComment(param.comment));
  if (param.addSigningTime) AddAttrToAttrSet(attrs, oid::kSigningTime, CreateSignTime());
  return EncodeOrFail(*set);
}

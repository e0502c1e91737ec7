#include "messages/cms/SignerCheck.h"

#include <string>

#include "base/Oids.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/Attributes.h"

namespace {

bool HasMessageDigest(const SignerInfo& signer, ByteView digest) {
  return SameBytes(OnlyValue(signer.signedAttrs, oid::kMessageDigest),
                   ber::WriteElement(ber::kOctetString, digest));
}

bool HasHash(const ParsedCert& cert, std::string_view hashOid, const Hash_t& expected) {
  const auto hash = Common::CalculateHash(hashOid, cert.Der());
  if (!hash) RecordError(Error::HashFailed);
  return hash && SameBytes(*hash, BytesOf(expected));
}

}  // namespace

CertPtr FindSignerCert(const SignedData& message, const SignerInfo& signer) {
  const CertPtr carried = Common::GetSignerCertSignData(message, signer);
  return carried ? carried : Common::GetSignerCertFromStore(signer.sid);
}

bool CheckSignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest) {
  const std::string digestOid = OidText(signer.digestAlgorithm.algorithm);
  const std::string signatureOid = OidText(signer.signatureAlgorithm.algorithm);
  Require(!digestOid.empty() && !signatureOid.empty());

  Bytes signedDigest = ToBytes(contentDigest);
  if (signer.signedAttrs) {
    if (!HasMessageDigest(signer, contentDigest)) return false;
    signedDigest = HashOrFail(digestOid, EncodeOrFail(*signer.signedAttrs));
  }
  return Common::Verify(cert.PublicKey(), {digestOid, signedDigest},
                        {signatureOid, BytesOf(signer.signature)});
}

bool VerifySignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest) {
  try {
    return CheckSignerInfo(cert, signer, contentDigest);
  } catch (const Failure&) {
    return false;
  }
}

bool SignsContentType(const SignerInfo& signer, const OBJECT_IDENTIFIER_t& type) {
  return SameBytes(OnlyValue(signer.signedAttrs, oid::kContentType),
                   ber::WriteElement(ber::kOid, BytesOf(type)));
}

bool CheckSignerCertByCertRefs(const ParsedCert& cert, const SigningCertificateV2* v2,
                               const SigningCertificate* v1) {
  if (v2) {
    if (Items(v2->certs).empty()) return false;
    const EssCertIDv2& id = Items(v2->certs).front();
    // RFC 5035 4: the algorithm is SHA-256 by default.
    const std::string hashOid = id.hashAlgorithm ? OidText(id.hashAlgorithm->algorithm) : oid::kSha256;
    if (hashOid != oid::kSha1) return HasHash(cert, hashOid, id.certHash);
  }
  return v1 && !Items(v1->certs).empty() && HasHash(cert, oid::kSha1, Items(v1->certs).front().certHash);
}

/*
 * Decides whether a signer signed some content and whether its attributes fit the message and the
 * certificate. CheckSignerInfo leads from the content's digest to the signed attributes and from
 * these to the signature. The two Uncheckable functions pick the same algorithms as the checks but
 * verify nothing, which lets a caller tell a missing algorithm from a plain mismatch. Digest and
 * type attributes are compared as whole encoded elements.
 */
#include "messages/cms/SignerCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Oids.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/cms/Attributes.h"

namespace {

// The expected value is built with its header: a digest of 32 bytes must appear as 04 20 and then
// those bytes.
bool HasMessageDigest(const SignerInfo& signer, ByteView digest) {
  return SameBytes(OnlyValue(signer.signedAttrs, oid::kMessageDigest),
                   ber::WriteElement(ber::kOctetString, digest));
}

Bytes InDerOrder(ByteView set) {
  std::vector<ByteView> elements;
  for (const ber::Element& element : ber::Children(set)) elements.push_back(element.encoding);
  return ber::WriteSetOf(ber::kSet, std::move(elements));
}

// A signer without the attribute contradicts nothing and agrees. One whose attribute has several
// values does not, as SignsContentType wants exactly one.
bool AgreesWith(const SignerInfo& signer, std::string_view type) {
  return !FindAttribute(signer.signedAttrs, oid::kContentType) || SignsContentType(signer, type);
}

bool HasHash(const ParsedCert& cert, std::string_view hashOid, const Hash_t& expected) {
  const auto hash = Common::CalculateHash(hashOid, cert.Der());
  // Only a hash that could not be computed leaves a code; a mismatch is just false.
  if (!hash) RecordError(Error::HashFailed);
  return hash && SameBytes(*hash, BytesOf(expected));
}

/// RFC 5035 5.4.1: the issuer is a single directory name. No `id` names every certificate.
bool HasIssuerAndSerial(const ParsedCert& cert, const IssuerSerial* id) {
  if (!id) return true;
  const auto names = Items(id->issuer);
  return names.size() == 1 && names.front().present == GeneralName_PR_directoryName &&
         ParsedName(names.front().choice.directoryName).Matches(cert.Issuer(), NameMatch::AllAttributes) &&
         SameInteger(id->serial, cert.Fields().serialNumber);
}

/// RFC 5035 4: the algorithm is SHA-256 by default.
std::string HashOf(const EssCertIDv2& id) {
  return id.hashAlgorithm ? OidText(id.hashAlgorithm->algorithm) : oid::kSha256;
}

/// The first identifier of `v2` when that decides, which it does unless it names SHA-1; or null.
const EssCertIDv2* DecidingId(const SigningCertificateV2* v2) {
  if (!v2 || Items(v2->certs).empty()) return nullptr;
  const EssCertIDv2& id = Items(v2->certs).front();
  return HashOf(id) == oid::kSha1 ? nullptr : &id;
}

template <class CertId>
bool Identifies(const ParsedCert& cert, std::string_view hashOid, const CertId& id) {
  return HasIssuerAndSerial(cert, id.issuerSerial) && HasHash(cert, hashOid, id.certHash);
}

}  // namespace

CertPtr FindSignerCert(MessageCerts& message, const SignerInfo& signer) {
  const CertPtr carried = message.FindFor(signer);
  return carried ? carried : Common::GetSignerCertFromStore(signer.sid);
}

bool CheckSignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest) {
  const std::string digestOid = OidText(signer.digestAlgorithm.algorithm);
  const std::string signatureOid = OidText(signer.signatureAlgorithm.algorithm);
  Require(!digestOid.empty() && !signatureOid.empty());

  const auto signs = [&](ByteView digest) {
    return Common::Verify(cert.PublicKey(), {digestOid, digest}, {signatureOid, BytesOf(signer.signature)});
  };
  // Without signed attributes the signature covers the content itself, so its digest is used
  // directly.
  if (!signer.signedAttrs) return signs(contentDigest);
  // The signature below covers only the attributes; this comparison is what ties them to the
  // content.
  if (!HasMessageDigest(signer, contentDigest)) return false;

  // RFC 5652 5.4 has the attributes signed in DER's order; some signers keep the order of the message.
  const Bytes asReceived = EncodeOrFail(*signer.signedAttrs);
  if (signs(HashOrFail(digestOid, asReceived))) return true;
  const Bytes sorted = InDerOrder(asReceived);
  // If sorting changed nothing, a second try would repeat the one that just failed.
  return sorted != asReceived && signs(HashOrFail(digestOid, sorted));
}

bool VerifySignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest) {
  try {
    return CheckSignerInfo(cert, signer, contentDigest);
  } catch (const Failure&) {
    return false;
  }
}

Error UncheckableSignature(const ParsedCert& cert, const SignerInfo& signer) {
  const std::string digestOid = OidText(signer.digestAlgorithm.algorithm);
  // A SignerInfo names its digest: one that does not read is not left to the signature algorithm to name.
  if (digestOid.empty()) return Error::NoSupportedDigest;
  return UncheckableSignedBytes(cert.PublicKey(), OidText(signer.signatureAlgorithm.algorithm), digestOid);
}

bool SignsContentType(const SignerInfo& signer, std::string_view type) {
  return SameBytes(OnlyValue(signer.signedAttrs, oid::kContentType),
                   ber::WriteElement(ber::kOid, OidContent(type)));
}

// The lambda reads type_, so that member must stay declared before someSignerAgrees_.
ContentTypeCheck::ContentTypeCheck(const SignedData& message)
    : type_(OidText(message.encapContentInfo.eContentType)),
      someSignerAgrees_(std::ranges::any_of(Items(message.signerInfos), [this](const SignerInfo& signer) {
        return AgreesWith(signer, type_);
      })) {}

// Take a message of type T with signer A naming T and signer B naming id-data: B is admitted
// because A agrees. With B alone, someSignerAgrees_ is false and B is refused.
bool ContentTypeCheck::Admits(const SignerInfo& signer) const {
  return type_ == oid::kData || AgreesWith(signer, type_) ||
         (someSignerAgrees_ && SignsContentType(signer, oid::kData));
}

bool CheckSignerCertByCertRefs(const ParsedCert& cert, const SigningCertificateV2* v2,
                               const SigningCertificate* v1) {
  if (const EssCertIDv2* id = DecidingId(v2)) return Identifies(cert, HashOf(*id), *id);
  // DecidingId gives null for an empty list as well as for SHA-1, but only SHA-1 or an absent `v2`
  // may fall through to `v1`.
  if (v2 && Items(v2->certs).empty()) return false;
  return v1 && !Items(v1->certs).empty() && Identifies(cert, oid::kSha1, Items(v1->certs).front());
}

// Must choose the identifier just as CheckSignerCertByCertRefs does, or the answer would concern a
// different hash.
Error UncheckableCertRefs(const SigningCertificateV2* v2, const SigningCertificate* v1) {
  std::string hashOid;
  if (const EssCertIDv2* id = DecidingId(v2)) {
    hashOid = HashOf(*id);
  } else if (v1 && !(v2 && Items(v2->certs).empty())) {
    hashOid = oid::kSha1;
  } else {
    return Error::None;
  }
  // Set up before DigestInit, so that codes it records stay out of the caller's record.
  const IsolatedErrors isolated;
  return Common::DigestInit(hashOid) ? Error::None : Error::NoSuitableAlgorithm;
}

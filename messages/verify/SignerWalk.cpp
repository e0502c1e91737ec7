#include "messages/verify/SignerWalk.h"

#include <utility>

#include "base/Oids.h"
#include "messages/cms/Attributes.h"
#include "messages/cms/SignerCheck.h"

namespace {

constexpr size_t kMaxCounterSignatureDepth = 32;

/// A SignerInfo and its place in the message.
struct Position {
  const SignerInfo& signer;
  uint32_t index;
  /// The SignerInfo that it counter-signs; null at the top level.
  const SignerInfo* parent = nullptr;
  size_t depth = 0;
};

/// RFC 5652 11.1: eContentType itself is not signed, so it must repeat the attribute. id-data is let through:
/// it claims nothing about the content, and stored messages were re-framed with it whatever their type.
bool IsRelabelled(const SignerInfo& signer, const OBJECT_IDENTIFIER_t& eContentType) {
  return !IsOid(eContentType, oid::kData) && FindAttribute(signer.signedAttrs, oid::kContentType) &&
         !SignsContentType(signer, eContentType);
}

bool IsSignedByIssuer(const SignerData& signer) {
  const CertPtr issuer = Common::GetIssuerForCert(
      signer.certificate, ParseCertificates(signer.attrs.attrCertificateValues.get()));
  return issuer && Common::checkCertSignature(*signer.certificate, *issuer);
}

bool VerifyCounterSignature(const ParsedCert& cert, const SignerInfo& signer, const SignerInfo& parent) {
  const auto digest =
      Common::CalculateHash(OidText(signer.digestAlgorithm.algorithm), BytesOf(parent.signature));
  Require(digest);
  return CheckSignerInfo(cert, signer, *digest);
}

struct SignerWalk {
  const std::shared_ptr<const SignedMessage>& message;
  const DigestLookup& contentDigest;
  const SourceFiles& files;
  std::vector<OperationResult> results = {};

  void CreateVerifyResult(const Position& at) {
    SignerData signer = Describe(at);
    const bool certSignatureOk = signer.certificate && IsSignedByIssuer(signer);
    const bool signatureValid =
        certSignatureOk && (at.parent ? VerifyCounterSignature(*signer.certificate, at.signer, *at.parent)
                                      : VerifyEdsSignatureByCert(*signer.certificate, at.signer));
    CheckSignForCounterSign(at);
    results.emplace_back(std::move(signer), signatureValid, certSignatureOk);
  }

  SignerData Describe(const Position& at) const {
    SignerData signer;
    signer.message = message;
    signer.index = at.index;
    signer.isCounterSign = at.parent != nullptr;
    signer.files = files;
    signer.GetSignAttr(at.signer);
    signer.certificate = FindSignerCert(message->Data(), at.signer);
    return signer;
  }

  bool VerifyEdsSignatureByCert(const ParsedCert& cert, const SignerInfo& signer) const {
    const Bytes* digest = contentDigest(OidText(signer.digestAlgorithm.algorithm));
    return digest && !IsRelabelled(signer, message->Data().encapContentInfo.eContentType) &&
           VerifySignerInfo(cert, signer, *digest);
  }

  void CheckSignForCounterSign(const Position& at) {
    for (const Attribute* attribute : FindAttributes(at.signer.unsignedAttrs, oid::kCounterSignature)) {
      Require(at.depth < kMaxCounterSignatureDepth);
      const auto counterSigner = DecodeFirstValue<SignerInfo>(*attribute);
      CreateVerifyResult({*counterSigner, at.index, &at.signer, at.depth + 1});
    }
  }
};

}  // namespace

std::vector<OperationResult> VerifySigners(const std::shared_ptr<const SignedMessage>& message,
                                           const DigestLookup& contentDigest, const SourceFiles& files) {
  SignerWalk walk{message, contentDigest, files};
  uint32_t index = 0;
  for (const SignerInfo& signer : Items(message->Data().signerInfos))
    walk.CreateVerifyResult({signer, index++});
  return std::move(walk.results);
}

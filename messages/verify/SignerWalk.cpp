#include "messages/verify/SignerWalk.h"

#include <utility>

#include "base/Oids.h"
#include "messages/cms/Attributes.h"
#include "messages/cms/SignerCheck.h"
#include "messages/verify/ContentDigests.h"
#include "runtime/errors/ErrorRouting.h"
#include "validation/SignatureCache.h"

namespace {

constexpr size_t kMaxCounterSignatureDepth = 32;

/// What the counter-signers of one SignerInfo sign, hashed once with each algorithm.
class CounterSignedValue {
 public:
  explicit CounterSignedValue(const SignerInfo& parent) : value_(BytesOf(parent.signature)) {}

  /// Null for an algorithm that the back end lacks.
  const Bytes* Digest(const std::string& hashOid) {
    if (!digests_.contains(hashOid)) {
      const IsolatedErrors isolated;
      auto digest = Common::CalculateHash(hashOid, value_);
      if (!digest) return nullptr;
      digests_.emplace(hashOid, std::move(*digest));
    }
    return &digests_.at(hashOid);
  }

 private:
  ByteView value_;
  DigestValues digests_;
};

/// A SignerInfo and its place in the message.
struct Position {
  const SignerInfo& signer;
  uint32_t index;
  /// Null at the top level.
  CounterSignedValue* parent = nullptr;
  size_t depth = 0;
  /// Its unsigned attributes did not decode, and `signer` lacks them.
  bool lostUnsignedAttributes = false;
};

/// How the signature on the signer's certificate fared under its issuer's key.
struct CertSignature {
  bool valid = false;
  /// Why it could not be checked at all; Error::None when it could, or when no issuer was found.
  Error uncheckable = Error::None;
};

CertSignature CheckCertSignature(const SignerData& signer) {
  const CertPtr issuer = Common::GetIssuerForCert(
      signer.certificate, ParseCertificates(signer.attrs.attrCertificateValues.get()));
  if (!issuer) return {};
  if (Common::checkCertSignature(*signer.certificate, *issuer)) return {.valid = true};
  return {.uncheckable = UncheckableSignature(*signer.certificate, *issuer)};
}

/// Anyone may add a counter-signature, so one in a digest that the back end lacks is merely not valid.
bool VerifyCounterSignature(const ParsedCert& cert, const SignerInfo& signer, CounterSignedValue& parent) {
  const Bytes* digest = parent.Digest(OidText(signer.digestAlgorithm.algorithm));
  return digest && CheckSignerInfo(cert, signer, *digest);
}

struct SignerWalk {
  const std::shared_ptr<const SignedMessage>& message;
  const DigestLookup& contentDigest;
  const SourceFiles& files;
  ContentTypeCheck contentType{message->Data()};
  MessageCerts carried{message->Data()};
  std::vector<OperationResult> results = {};

  void CreateVerifyResult(const Position& at) {
    SignerData signer = Describe(at);
    const CertSignature certSignature = signer.certificate ? CheckCertSignature(signer) : CertSignature{};
    const bool signatureValid =
        certSignature.valid && (at.parent ? VerifyCounterSignature(*signer.certificate, at.signer, *at.parent)
                                          : VerifyEdsSignatureByCert(*signer.certificate, at.signer));
    const Error uncheckable = certSignature.valid && !signatureValid
                                  ? UncheckableSignature(*signer.certificate, at.signer)
                                  : certSignature.uncheckable;
    CheckSignForCounterSign(at);
    results.emplace_back(std::move(signer), signatureValid, certSignature.valid, uncheckable);
  }

  SignerData Describe(const Position& at) {
    SignerData signer;
    signer.message = message;
    signer.index = at.index;
    signer.isCounterSign = at.parent != nullptr;
    signer.files = files;
    signer.GenerateResult(at.signer, FindSignerCert(carried, at.signer));
    if (at.lostUnsignedAttributes)
      signer.attrs.malformed.emplace_back(AdvancedAttribStruct::kUnsignedAttributes);
    return signer;
  }

  bool VerifyEdsSignatureByCert(const ParsedCert& cert, const SignerInfo& signer) const {
    const Bytes* digest = contentDigest(OidText(signer.digestAlgorithm.algorithm));
    return digest && contentType.Admits(signer) && VerifySignerInfo(cert, signer, *digest);
  }

  void CheckSignForCounterSign(const Position& at) {
    CounterSignedValue value(at.signer);
    for (const Attribute* attribute : FindAttributes(at.signer.unsignedAttrs, oid::kCounterSignature)) {
      Require(at.depth < kMaxCounterSignatureDepth);
      if (const ReadSigner counterSigner = ReadSignerInfo(FirstValue(*attribute)); counterSigner.value) {
        CreateVerifyResult(
            {*counterSigner.value, at.index, &value, at.depth + 1, counterSigner.lostUnsignedAttributes});
      } else {
        results.emplace_back(Unreadable(at), false, false);
      }
    }
  }

  /// Anyone may add an unsigned attribute: one that is no SignerInfo is a counter-signature that failed.
  SignerData Unreadable(const Position& parent) const {
    SignerData signer;
    signer.message = message;
    signer.index = parent.index;
    signer.isCounterSign = true;
    signer.files = files;
    signer.attrs.malformed.emplace_back(oid::kCounterSignature);
    return signer;
  }
};

}  // namespace

std::vector<OperationResult> VerifySigners(const std::shared_ptr<const SignedMessage>& message,
                                           const DigestLookup& contentDigest, const SourceFiles& files) {
  SignerWalk walk{message, contentDigest, files};
  uint32_t index = 0;
  for (const SignerInfo& signer : Items(message->Data().signerInfos)) {
    walk.CreateVerifyResult(
        {.signer = signer, .index = index, .lostUnsignedAttributes = message->LostUnsignedAttributes(index)});
    ++index;
  }
  return std::move(walk.results);
}

#include <algorithm>

#include "crypto/CryptoApi.h"
#include "crypto/csp/AlgorithmNeeds.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/keys/PublicKeys.h"
#include "pkcs11/pkcs11Exp.h"
#include "pkcs11/primitives/TokenSignatures.h"
#include "pkcs11/session/Login.h"

struct Pkcs11SignParam {
  pkcs11::SessionRef hardwareEDS;
  pkcs11::Login login;
  CK_MECHANISM_TYPE mechanism;
  CK_OBJECT_HANDLE privateKeyHandle;
  /// The certificate's key, with which every signature is checked before it is handed out.
  AsnObject<SubjectPublicKeyInfo> certificateKey;
  /// What the signature's algorithm field will say.
  std::string keyAlgorithmOid;
};

void Pkcs11ParamDeleter::operator()(Pkcs11SignParam* param) const {
  delete param;
}

namespace pkcs11 {
namespace {

AlgsInfo AlgorithmsOf(const Config& config, CK_MECHANISM_TYPE mechanism) {
  const auto oidOf = [&](AlgClass algClass) {
    std::string oid = config.getOidByMechanism(algClass, mechanism);
    Require(!oid.empty());
    return oid;
  };
  return {oidOf(AlgClass::Eds), oidOf(AlgClass::Hash), oidOf(AlgClass::HashEds)};
}

/// CKM_RSA_PKCS only pads what it is given; the other mechanisms take the digest itself.
Bytes SignedForm(const Config& config, CK_MECHANISM_TYPE mechanism, std::string_view hashOid,
                 ByteView digest) {
  if (mechanism != CKM_RSA_PKCS) return ToBytes(digest);
  return EncodeDigestInfo(config.RequireMechanismByOid(hashOid, AlgClass::Hash), digest);
}

/// Gives the result of `work`. When that raises, logs out, whoever had logged in.
template <class Work>
auto LoggingOutOnFailure(HardwareEDS& token, Login& login, Work&& work) {
  try {
    return work();
  } catch (...) {
    login.Keep();
    logoutOnToken(token);
    throw;
  }
}

/// On the token, with a session object made from `key`.
bool VerifyOnToken(HardwareEDS& token, const Config& config, const SubjectPublicKeyInfo& key,
                   CK_MECHANISM_TYPE mechanism, ByteView data, ByteView signature) {
  TemporaryObject publicKey = createPublicKeyBySubjectPublicKeyInfo(token, config, key);
  const bool valid = verifyDigest(token, publicKey.get(), mechanism, data, signature);
  deletePublicKey(token, std::move(publicKey));
  return valid;
}

/// Whether the certificate's key verifies what the token signed: the private key was found through the
/// token's objects, and nothing there ties it to that key. In software where a provider knows the
/// algorithm; otherwise on the token, but never with the token's own objects. `digest` is the caller's, or
/// one of the token's that equals our own wherever a provider could make one (Digests.cpp).
bool FitsCertificate(HardwareEDS& token, const Pkcs11SignParam& param, const DigestValueInfo& digest,
                     ByteView signature) {
  const IsolatedErrors asked;
  const SignValueInfo value{param.keyAlgorithmOid, signature};
  if (AlgorithmNeeds::ForVerification(digest.algorithmOid, value.algorithmOid)) {
    if (API::Verify(*param.certificateKey, digest, value)) return true;
    // SetTrustedCSP may have left out every provider that could judge it.
    const ErrorCodes codes = ErrorRouting::PeekCodes();
    if (std::ranges::find(codes, Error::NoSuitableProvider) == codes.end()) return false;
  }
  const Config config;
  return VerifyOnToken(token, config, *param.certificateKey, param.mechanism,
                       SignedForm(config, param.mechanism, digest.algorithmOid, digest.value), signature);
}

}  // namespace

Pkcs11SignParamPtr pkcs11Exp::SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                       AlgsInfo& algsInfo) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    Login login = pin ? Login(token, pin) : Login();
    const std::string keyOid = OidText(key.algorithm.algorithm);
    Require(!keyOid.empty());
    const Config config;
    const CK_MECHANISM_TYPE mechanism = config.getMechanismByOid(keyOid, AlgClass::Eds);
    Require(mechanism != 0, Error::TokenMechanismInfoFailed);
    algsInfo = AlgorithmsOf(config, mechanism);
    const CK_OBJECT_HANDLE privateKey =
        LoggingOutOnFailure(token, login, [&] { return findPrivateKeyBySubjectPublicKeyInfo(token, key); });
    return Pkcs11SignParamPtr(new Pkcs11SignParam{token.weak_from_this(), std::move(login), mechanism,
                                                  privateKey, Clone(key), algsInfo.signKeyAlgOid});
  });
}

std::optional<Bytes> pkcs11Exp::Sign(Pkcs11SignParam& param, const DigestValueInfo& digest) {
  return Attempt(__func__, [&] {
    const LockedSession locked(param.hardwareEDS);
    HardwareEDS& token = locked.Open(Error::TokenSignFailed);
    Bytes signature = LoggingOutOnFailure(token, param.login, [&] {
      const Bytes data = SignedForm(Config(), param.mechanism, digest.algorithmOid, digest.value);
      return signDigest(token, param.privateKeyHandle, param.mechanism, data);
    });
    param.login.Keep();
    Require(logoutOnToken(token));
    Require(FitsCertificate(token, param, digest, signature), Error::TokenKeyMismatch);
    return std::optional(std::move(signature));
  });
}

bool pkcs11Exp::Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                       const SignValueInfo& signature) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    Require(!signature.algorithmOid.empty());
    const Config config;
    const CK_MECHANISM_TYPE mechanism = config.RequireMechanismByOid(signature.algorithmOid, AlgClass::Eds);
    const std::string_view hashOid =
        digest.algorithmOid.empty() ? signature.algorithmOid : digest.algorithmOid;
    return VerifyOnToken(token, config, key, mechanism, SignedForm(config, mechanism, hashOid, digest.value),
                         signature.value);
  });
}

}  // namespace pkcs11

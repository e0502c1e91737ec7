#include "crypto/CryptoApi.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/pkcs11Exp.h"
#include "pkcs11/primitives/TokenDigest.h"
#include "runtime/errors/ErrorRouting.h"

namespace {

/// Of a trusted provider of ours that knows the algorithm, when there is one.
std::optional<ApiHashParam> OwnDigest(std::string_view hashOid) {
  const IsolatedErrors asked;
  return API::DigestInit(hashOid);
}

}  // namespace

/// The token's digest, and beside it our own of the same bytes wherever we may make one. What the token gives
/// is handed out only when it equals ours: signatures are made over these values, and checked against them,
/// so a token that got them wrong would have its signatures pass its own check and no one else's.
struct Pkcs11HashParam {
  Pkcs11HashParam(pkcs11::HardwareEDS& token, CK_MECHANISM_TYPE mechanism, std::string_view hashOid)
      : onToken(token, mechanism), own(OwnDigest(hashOid)) {}

  void Update(ByteView data) {
    onToken.digestUpdate(data);
    if (own) Require(API::DigestUpdate(*own, data));
  }

  Bytes Final() { return Checked(onToken.digestFinal()); }

  Bytes Whole(ByteView data) {
    if (own) Require(API::DigestUpdate(*own, data));
    return Checked(onToken.digest(data));
  }

  /// Once checked, the token gives the same value again, and ours is no longer needed.
  Bytes Checked(Bytes value) {
    if (!own) return value;
    const auto ownValue = API::DigestFinal(*own);
    Require(ownValue);
    Require(*ownValue == value, Error::TokenDigestMismatch);
    own.reset();
    return value;
  }

  pkcs11::TokenDigest onToken;
  std::optional<ApiHashParam> own;
};

void Pkcs11ParamDeleter::operator()(Pkcs11HashParam* param) const {
  delete param;
}

namespace pkcs11 {

Pkcs11HashParamPtr pkcs11Exp::DigestInit(std::string_view hashOid) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    return Pkcs11HashParamPtr(
        new Pkcs11HashParam(token, Config().RequireMechanismByOid(hashOid, AlgClass::Hash), hashOid));
  });
}

bool pkcs11Exp::DigestUpdate(Pkcs11HashParam& param, ByteView data) {
  return GuardStep(__func__, Error::None, [&] { param.Update(data); });
}

std::optional<Bytes> pkcs11Exp::DigestFinal(Pkcs11HashParam& param) {
  return Attempt(__func__, [&] { return std::optional(param.Final()); });
}

std::optional<Bytes> pkcs11Exp::Digest(Pkcs11HashParamPtr param, ByteView data) {
  return Attempt(__func__, [&] { return std::optional(param->Whole(data)); });
}

}  // namespace pkcs11

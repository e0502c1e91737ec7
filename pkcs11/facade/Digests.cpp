#include "pkcs11/config/Config.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/pkcs11Exp.h"
#include "pkcs11/primitives/TokenDigest.h"

struct Pkcs11HashParam : pkcs11::TokenDigest {
  using TokenDigest::TokenDigest;
};

void Pkcs11ParamDeleter::operator()(Pkcs11HashParam* param) const {
  delete param;
}

namespace pkcs11 {

Pkcs11HashParamPtr pkcs11Exp::DigestInit(std::string_view hashOid) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    return Pkcs11HashParamPtr(
        new Pkcs11HashParam(token, Config().RequireMechanismByOid(hashOid, AlgClass::Hash)));
  });
}

bool pkcs11Exp::DigestUpdate(Pkcs11HashParam& param, ByteView data) {
  return GuardStep(__func__, Error::None, [&] { param.digestUpdate(data); });
}

std::optional<Bytes> pkcs11Exp::DigestFinal(Pkcs11HashParam& param) {
  return Attempt(__func__, [&] { return std::optional(param.digestFinal()); });
}

std::optional<Bytes> pkcs11Exp::Digest(Pkcs11HashParamPtr param, ByteView data) {
  return Attempt(__func__, [&] { return std::optional(param->digest(data)); });
}

}  // namespace pkcs11

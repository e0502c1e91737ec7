// The token's parts of the facade's operation contexts. Outside pkcs11/ they are only held and passed on.
#pragma once

#include <memory>

struct Pkcs11HashParam;
struct Pkcs11SignParam;
struct Pkcs11EncryptParam;

/// Gives back what a context holds on the token. Harmless when its session has been closed.
struct Pkcs11ParamDeleter {
  void operator()(Pkcs11HashParam* param) const;
  void operator()(Pkcs11SignParam* param) const;
  void operator()(Pkcs11EncryptParam* param) const;
};

using Pkcs11HashParamPtr = std::unique_ptr<Pkcs11HashParam, Pkcs11ParamDeleter>;
using Pkcs11SignParamPtr = std::unique_ptr<Pkcs11SignParam, Pkcs11ParamDeleter>;
using Pkcs11EncryptParamPtr = std::unique_ptr<Pkcs11EncryptParam, Pkcs11ParamDeleter>;

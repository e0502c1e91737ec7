// The operation contexts of the provider facade (class Common). Each has the part of the back end that was
// current when it was started; used on the other back end, it makes the call fail.
#pragma once

#include <optional>

#include "crypto/contexts/ApiParams.h"
#include "crypto/contexts/StoredPin.h"
#include "crypto/contexts/ValueInfo.h"
#include "pkcs11/pkcs11Params.h"

/// A hash in progress, from Common::DigestInit.
struct CommonHashParam {
  std::optional<ApiHashParam> apiParam;
  Pkcs11HashParamPtr pkcs11Param;
};

/// An opened signing key, from Common::SignInit.
struct CommonSignParam {
  std::optional<ApiSignParam> apiParam;
  Pkcs11SignParamPtr pkcs11Param;
  AlgsInfo algsInfo;

  /// The provider argument for this signer's digests; null on a token.
  HCRYPTPROV Provider() const { return apiParam ? apiParam->hProv.get() : nullptr; }
};

/// One EnvelopedData in one direction. Its owner sets the PIN, then calls Common::InitEncrypt or
/// Common::InitDecrypt.
struct CommonEncryptionParam {
  StoredPin pin;
  ApiEncryptParamPtr apiParam;
  Pkcs11EncryptParamPtr pkcs11Param;
};

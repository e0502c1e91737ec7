// The parts of the operation contexts that belong to the CSP back end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/csp/api/Holders.h"

/// An opened key container.
struct ApiSignParam {
  HCRYPTPROV_ptr hProv;
  uint32_t provType = 0;
  uint32_t keySpec = 0;
  std::wstring provName;
  std::wstring containerName;

  /// A further reference to the same opened container.
  ApiSignParam Share() const {
    return {ShareProvider(hProv.get()), provType, keySpec, provName, containerName};
  }
};

/// A hash in progress. The order of the members makes the hash go before its provider.
struct ApiHashParam {
  HCRYPTPROV_ptr hProv;
  HCRYPTHASH_ptr hHash;
};

/// An open EnvelopedData stream; messages/envelope/ApiEnvelope.cpp defines it and its deleter.
struct ApiEncryptParam;
struct ApiEncryptParamDeleter {
  void operator()(ApiEncryptParam* param) const;
};
using ApiEncryptParamPtr = std::unique_ptr<ApiEncryptParam, ApiEncryptParamDeleter>;

// Making and opening key pairs. The caller logs in.
#pragma once

#include <string_view>

#include "pkcs11/config/Config.h"
#include "pkcs11/objects/Objects.h"
#include "zorv/providers.h"

namespace pkcs11 {

/// A new container, which is destroyed again unless it is kept.
struct KeyPair {
  TemporaryObject publicKey;
  TemporaryObject privateKey;

  void Keep() {
    publicKey.Release();
    privateKey.Release();
  }
};

/// Generates as the request's section of the configuration says; `gostCurve`, unless empty, takes the place
/// of that section's attribute. Fails without a code when the name is taken.
KeyPair generateKeyPair(HardwareEDS& token, const Config& config, const KeyParam& request,
                        std::string_view gostCurve = {});

/// The public key of the request's container.
CK_OBJECT_HANDLE getPublicKeyByName(HardwareEDS& token, const KeyParam& request);

}  // namespace pkcs11

#pragma once

#include "asn1/AsnObject.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/session/HardwareEDS.h"
#include "zorv/providers.h"

namespace pkcs11 {

/// Describes the public key that `request` made or opened. The algorithm follows from the name of the
/// key-generation section: the request's for a new key, for an existing one what the token tells.
AsnObject<SubjectPublicKeyInfo> fillSubjectPublicKeyInfo(HardwareEDS& token, const Config& config,
                                                         const KeyParam& request, CK_OBJECT_HANDLE publicKey);

}  // namespace pkcs11

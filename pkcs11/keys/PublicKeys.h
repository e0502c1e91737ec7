// From a SubjectPublicKeyInfo to objects on the token.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "asn1/AsnObject.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/objects/Objects.h"

namespace pkcs11 {

/// The content of the OCTET STRING in the key bits; nothing when they hold none, as with RSA.
std::optional<Bytes> WrappedKeyValue(const SubjectPublicKeyInfo& key);

/// The parameter set by which we name a GOST curve: A for XchA, which is the same curve, and for none.
std::string NameOfGostCurve(std::string_view parameterSet);

/// The DER RSAPublicKey of an RSA key object, which has no CKA_VALUE.
Bytes getRSAPublicKeyValue(HardwareEDS& token, CK_OBJECT_HANDLE publicKey);

/// Whether the public-key object holds `key`.
bool HoldsKey(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, const SubjectPublicKeyInfo& key);

/// The private key that shares its CKA_ID with the token's copy of `key`. A token shows private keys only
/// after a login, and their handles end with it.
CK_OBJECT_HANDLE findPrivateKeyBySubjectPublicKeyInfo(HardwareEDS& token, const SubjectPublicKeyInfo& key);

/// An object with which the token can verify signatures of `key`.
TemporaryObject createPublicKeyBySubjectPublicKeyInfo(HardwareEDS& token, const Config& config,
                                                      const SubjectPublicKeyInfo& key);

/// Records a failure, but does not raise.
void deletePublicKey(HardwareEDS& token, TemporaryObject publicKey);

}  // namespace pkcs11

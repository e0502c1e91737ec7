// Signing and verifying on a token. The bytes pass in the token's order, which is that of CMS and X.509.
#pragma once

#include "pkcs11/session/HardwareEDS.h"

namespace pkcs11 {

Bytes signDigest(HardwareEDS& token, CK_OBJECT_HANDLE privateKey, CK_MECHANISM_TYPE mechanism, ByteView data);

/// True only for a valid signature. Records its codes and gives false instead of raising.
bool verifyDigest(HardwareEDS& token, CK_OBJECT_HANDLE publicKey, CK_MECHANISM_TYPE mechanism, ByteView data,
                  ByteView signature);

/// What CKM_RSA_PKCS has to sign for a digest of this mechanism (RFC 8017 9.2). Fails for an unknown
/// mechanism and for a digest of another length.
Bytes EncodeDigestInfo(CK_MECHANISM_TYPE hash, ByteView digest);

}  // namespace pkcs11

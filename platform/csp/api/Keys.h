// Hashes, keys and signatures. A hash or a key keeps its provider handle alive.
#pragma once

#include "platform/csp/api/Types.h"

inline constexpr uint32_t HP_HASHVAL = 2;

/// Fails for an algorithm that the provider does not list.
bool CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH* hash);
void CryptDestroyHash(HCRYPTHASH hash);

/// Both fail once the value has been read or set.
bool CryptDuplicateHash(HCRYPTHASH hash, HCRYPTHASH* copy);
bool CryptHashData(HCRYPTHASH hash, ByteView data);

/// HP_HASHVAL: finishes the hash. The value can be read again.
bool CryptGetHashParam(HCRYPTHASH hash, uint32_t param, uint8_t* data, uint32_t* size);

/// HP_HASHVAL: fails unless the value has the algorithm's length.
bool CryptSetHashParam(HCRYPTHASH hash, uint32_t param, ByteView value);

/// Signs with a key of the container that the hash was created on; fails while that is locked. The signature
/// is the reverse of what CMS and X.509 carry. The size query does no arithmetic.
bool CryptSignHashA(HCRYPTHASH hash, uint32_t keySpec, uint8_t* data, uint32_t* size);

/// True only for a valid signature: reversed as above, and for DSA 20 reversed bytes of r, then of s.
bool CryptVerifySignatureA(HCRYPTHASH hash, ByteView signature, HCRYPTKEY key);

/// Fails for a key that is malformed or not of the provider's algorithm.
bool CryptImportPublicKeyInfo(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO* info, HCRYPTKEY* key);

/// Needs no PIN. The buffer receives the record, followed by what it points to; it must not be copied.
bool CryptExportPublicKeyInfo(HCRYPTPROV provider, uint32_t keySpec, CERT_PUBLIC_KEY_INFO* info,
                              uint32_t* size);

/// Makes and stores the container's one key. The upper 16 bits of `flags` are its length in bits, or
/// 0 for the default. Fails when the container has a key.
bool CryptGenKey(HCRYPTPROV provider, uint32_t keySpec, uint32_t flags, HCRYPTKEY* key);

/// Needs no PIN.
bool CryptGetUserKey(HCRYPTPROV provider, uint32_t keySpec, HCRYPTKEY* key);
void CryptDestroyKey(HCRYPTKEY key);

/// The DER certificate kept with a container's key. Neither reading nor writing it needs the PIN.
inline constexpr uint32_t KP_CERTIFICATE = 26;

bool CryptGetKeyParam(HCRYPTKEY key, uint32_t param, uint8_t* data, uint32_t* size);
bool CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteView value);

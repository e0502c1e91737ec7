// Algorithm identifiers and the registry that ties them to OIDs.
#pragma once

#include "platform/csp/api/Types.h"

inline constexpr uint32_t ALG_CLASS_SIGNATURE = 0x2000;
inline constexpr uint32_t ALG_CLASS_MSG_ENCRYPT = 0x4000;
inline constexpr uint32_t ALG_CLASS_DATA_ENCRYPT = 0x6000;
inline constexpr uint32_t ALG_CLASS_HASH = 0x8000;
inline constexpr uint32_t ALG_CLASS_KEY_EXCHANGE = 0xA000;

constexpr uint32_t GET_ALG_CLASS(ALG_ID algorithm) {
  return algorithm & 0xE000;
}

inline constexpr ALG_ID CALG_SHA1 = 0x8004;
inline constexpr ALG_ID CALG_SHA_256 = 0x800C;
inline constexpr ALG_ID CALG_SHA_384 = 0x800D;
inline constexpr ALG_ID CALG_SHA_512 = 0x800E;
inline constexpr ALG_ID CALG_GOST_HASH = 0x801E;
inline constexpr ALG_ID CALG_DSS_SIGN = 0x2200;
inline constexpr ALG_ID CALG_RSA_SIGN = 0x2400;
inline constexpr ALG_ID CALG_GOST_SIGN = 0x2E23;
inline constexpr ALG_ID CALG_AES_128 = 0x660E;
inline constexpr ALG_ID CALG_AES_192 = 0x660F;
inline constexpr ALG_ID CALG_AES_256 = 0x6610;
inline constexpr ALG_ID CALG_GOST_CIPHER = 0x661E;
inline constexpr ALG_ID CALG_RSA_KEYX = 0xA400;
inline constexpr ALG_ID CALG_GOST_KEYX = 0xAA24;

/// Stand in a registry entry for an algorithm that no provider can run.
inline constexpr ALG_ID CALG_OID_INFO_PARAMETERS = 0xFFFFFFFE;
inline constexpr ALG_ID CALG_OID_INFO_CNG_ONLY = 0xFFFFFFFF;

inline constexpr uint32_t CRYPT_ANY_OID_GROUP_ID = 0;
inline constexpr uint32_t CRYPT_HASH_ALG_OID_GROUP_ID = 1;
inline constexpr uint32_t CRYPT_ENCRYPT_ALG_OID_GROUP_ID = 2;
inline constexpr uint32_t CRYPT_PUBKEY_ALG_OID_GROUP_ID = 3;
inline constexpr uint32_t CRYPT_SIGN_ALG_OID_GROUP_ID = 4;

/// What the `key` of `CryptFindOIDInfo` points to.
inline constexpr uint32_t CRYPT_OID_INFO_OID_KEY = 1;    ///< dotted text
inline constexpr uint32_t CRYPT_OID_INFO_ALGID_KEY = 3;  ///< an ALG_ID
inline constexpr uint32_t CRYPT_OID_INFO_SIGN_KEY = 4;   ///< two ALG_IDs: the hash, then the public key

/// A registry entry. It and its texts live as long as the library.
struct CRYPT_OID_INFO {
  const char* pszOID;
  const wchar_t* pwszName;
  uint32_t dwGroupId;
  ALG_ID Algid;        ///< for a signature entry: its hash
  ALG_ID PubKeyAlgid;  ///< the extra information of a signature entry: its public-key algorithm; otherwise 0
};

/// The first entry of the group that matches; null when there is none or `key` is null.
const CRYPT_OID_INFO* CryptFindOIDInfo(uint32_t keyType, const void* key, uint32_t groupId);

/// Null when the algorithm has no OID.
const char* CertAlgIdToOID(ALG_ID algorithm);

/*
 * Translates between OIDs and algorithm identifiers by scanning a constant table from the top.
 * CryptFindOIDInfo returns the first entry that fits both the group and the key, so the order of
 * the table decides wherever entries share an OID or an identifier. CertAlgIdToOID runs the same
 * search over all groups. The results point into static storage: they stay valid and must not be
 * freed.
 */
#include <cstring>

#include "base/Oids.h"
#include "platform/csp/api/Algorithms.h"

namespace {

constexpr uint32_t kHash = CRYPT_HASH_ALG_OID_GROUP_ID;
constexpr uint32_t kCipher = CRYPT_ENCRYPT_ALG_OID_GROUP_ID;
constexpr uint32_t kPublicKey = CRYPT_PUBKEY_ALG_OID_GROUP_ID;
constexpr uint32_t kSignature = CRYPT_SIGN_ALG_OID_GROUP_ID;

// STB 1176.1 is left out on purpose: an unregistered digest is computed in software.
constexpr CRYPT_OID_INFO kRegistry[] = {
    {oid::kGostR3411, L"GOST R 34.11-94", kHash, CALG_GOST_HASH},
    {oid::kSha1, L"sha1", kHash, CALG_SHA1},
    {oid::kSha256, L"sha256", kHash, CALG_SHA_256},
    {oid::kSha384, L"sha384", kHash, CALG_SHA_384},
    {oid::kSha512, L"sha512", kHash, CALG_SHA_512},

    {oid::kGost28147, L"GOST 28147-89", kCipher, CALG_GOST_CIPHER},
    {oid::kAes128Cbc, L"aes128", kCipher, CALG_AES_128},
    {oid::kAes192Cbc, L"aes192", kCipher, CALG_AES_192},
    {oid::kAes256Cbc, L"aes256", kCipher, CALG_AES_256},

    // A lookup by OID must find the signing algorithm: a key's provider is chosen by it.
    {oid::kGostR3410, L"GOST R 34.10-2001", kPublicKey, CALG_GOST_SIGN},
    {oid::kGostR3410, L"GOST R 34.10-2001", kPublicKey, CALG_GOST_KEYX},
    {oid::kRsa, L"RSA", kPublicKey, CALG_RSA_SIGN},
    {oid::kRsa, L"RSA", kPublicKey, CALG_RSA_KEYX},
    {oid::kDsa, L"DSA", kPublicKey, CALG_DSS_SIGN},

    {oid::kGostR3411WithGostR3410, L"GOST R 34.11/34.10-2001", kSignature, CALG_GOST_HASH, CALG_GOST_SIGN},
    {oid::kSha1WithRsa, L"sha1RSA", kSignature, CALG_SHA1, CALG_RSA_SIGN},
    {oid::kSha256WithRsa, L"sha256RSA", kSignature, CALG_SHA_256, CALG_RSA_SIGN},
    {oid::kSha384WithRsa, L"sha384RSA", kSignature, CALG_SHA_384, CALG_RSA_SIGN},
    {oid::kSha512WithRsa, L"sha512RSA", kSignature, CALG_SHA_512, CALG_RSA_SIGN},
    {oid::kSha1WithDsa, L"sha1DSA", kSignature, CALG_SHA1, CALG_DSS_SIGN},
};

bool Matches(const CRYPT_OID_INFO& entry, uint32_t keyType, const void* key) {
  // Read in the two cases that search by identifier. For an OID search the key is text and must
  // not be read through this pointer.
  const auto* algorithms = static_cast<const ALG_ID*>(key);
  switch (keyType) {
    case CRYPT_OID_INFO_OID_KEY:
      return std::strcmp(entry.pszOID, static_cast<const char*>(key)) == 0;
    case CRYPT_OID_INFO_ALGID_KEY:
      // Signature entries carry their hash here, so CALG_SHA_256 fits both sha256 and sha256RSA.
      // Without a group the hash wins because its rows come first; within the signature group the
      // same key finds sha256RSA.
      return entry.Algid == algorithms[0];
    case CRYPT_OID_INFO_SIGN_KEY:
      // The key is a pair, hash first and public key second: CALG_SHA1 with CALG_DSS_SIGN finds
      // sha1DSA. The signature rows name signing algorithms, so a pair with CALG_RSA_KEYX finds
      // nothing.
      return entry.dwGroupId == kSignature && entry.Algid == algorithms[0] &&
             entry.PubKeyAlgid == algorithms[1];
    default:
      return false;
  }
}

}  // namespace

const CRYPT_OID_INFO* CryptFindOIDInfo(uint32_t keyType, const void* key, uint32_t groupId) {
  if (!key) return nullptr;
  for (const CRYPT_OID_INFO& entry : kRegistry) {
    const bool inGroup = groupId == CRYPT_ANY_OID_GROUP_ID || groupId == entry.dwGroupId;
    if (inGroup && Matches(entry, keyType, key)) return &entry;
  }
  return nullptr;
}

const char* CertAlgIdToOID(ALG_ID algorithm) {
  const CRYPT_OID_INFO* entry =
      CryptFindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &algorithm, CRYPT_ANY_OID_GROUP_ID);
  // The way back can differ: CALG_RSA_KEYX gives the RSA OID, but a search for that OID gives
  // CALG_RSA_SIGN.
  return entry ? entry->pszOID : nullptr;
}

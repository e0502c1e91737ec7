/*
 * Answers from one constant table which algorithms a provider offers, which provider a name and
 * type select, and whether a signature verifies under a public key. The spans and pointers handed
 * out lead into that table, which lasts as long as the program, so callers free nothing. Each row
 * carries function pointers to its key classes, and the verification below reaches the key code
 * through them.
 */
#include "platform/csp/providers/Provider.h"

#include "platform/csp/api/Algorithms.h"
#include "platform/csp/api/Providers.h"
#include "platform/csp/keys/Digest.h"
#include "platform/csp/keys/DsaKey.h"
#include "platform/csp/keys/GostProviderKey.h"
#include "platform/csp/keys/RsaKey.h"

namespace csp {
namespace {

// Gives the same number as default, minimum and maximum, so an enumeration reports a single
// possible length.
constexpr Algorithm FixedLength(ALG_ID id, uint32_t bits, std::string_view name, std::string_view longName) {
  return {id, bits, bits, bits, name, longName};
}

constexpr Algorithm kSha1 = FixedLength(CALG_SHA1, 160, "SHA-1", "Secure Hash Algorithm 1");

// The first algorithm of each class is the one that callers choose.
constexpr Algorithm kGostAlgorithms[] = {
    FixedLength(CALG_GOST_HASH, 256, "GOST R 34.11-94", "GOST R 34.11-94 hash function"),
    FixedLength(CALG_GOST_SIGN, kGostKeyBits, "GOST R 34.10-2001", "GOST R 34.10-2001 signature"),
    FixedLength(CALG_GOST_CIPHER, 256, "GOST 28147-89", "GOST 28147-89 cipher"),
    FixedLength(CALG_GOST_KEYX, kGostKeyBits, "VKO 34.10-2001", "GOST R 34.10-2001 key agreement"),
};

// SHA-256 stands before SHA-1 because the order decides which hash callers pick. Moving kSha1 to
// the front would change what they sign with.
constexpr Algorithm kRsaAlgorithms[] = {
    FixedLength(CALG_SHA_256, 256, "SHA-256", "Secure Hash Algorithm 256"),
    kSha1,
    FixedLength(CALG_SHA_384, 384, "SHA-384", "Secure Hash Algorithm 384"),
    FixedLength(CALG_SHA_512, 512, "SHA-512", "Secure Hash Algorithm 512"),
    {CALG_RSA_SIGN, kRsaDefaultBits, kRsaMinBits, kRsaMaxBits, "RSA_SIGN", "RSA signature"},
    FixedLength(CALG_AES_256, 256, "AES 256", "Advanced Encryption Standard 256"),
    FixedLength(CALG_AES_192, 192, "AES 192", "Advanced Encryption Standard 192"),
    FixedLength(CALG_AES_128, 128, "AES 128", "Advanced Encryption Standard 128"),
    {CALG_RSA_KEYX, kRsaDefaultBits, kRsaMinBits, kRsaMaxBits, "RSA_KEYX", "RSA key transport"},
};

constexpr Algorithm kDsaAlgorithms[] = {
    kSha1,
    {CALG_DSS_SIGN, 1024, 512, 1024, "DSA", "Digital Signature Algorithm"},
};

// The DSA row leaves generateKey and loadKey null, which is what makes HasContainers() false for
// it. The lambda supplies the exact return type that the function pointer demands.
constexpr Provider kProviders[] = {
    {"Zorv GOST Provider", PROV_GOST_2001, kGostAlgorithms, GostVerifyingKey::Import,
     GostContainerKey::Generate, GostContainerKey::Load},
    {"Zorv RSA Provider", PROV_RSA_AES, kRsaAlgorithms,
     [](const CERT_PUBLIC_KEY_INFO& info) -> PublicKeyPtr { return RsaPublicKey::Import(info); },
     RsaPrivateKey::Generate, RsaPrivateKey::Load},
    {"Zorv DSA Provider", PROV_DSS_DH, kDsaAlgorithms, ImportDsaPublicKey},
};

}  // namespace

bool Provider::Offers(ALG_ID algorithm) const {
  return std::ranges::find(algorithms, algorithm, &Algorithm::id) != algorithms.end();
}

std::span<const Provider> Providers() {
  return kProviders;
}

const Provider* FindProvider(std::string_view name, uint32_t type) {
  for (const Provider& provider : kProviders) {
    if (provider.type == type && provider.name == name) return &provider;
  }
  return nullptr;
}

bool VerifySignedData(const CERT_PUBLIC_KEY_INFO& key, const char* signatureOid, ByteView data,
                      ByteView signature) {
  // A signature OID stands for a pair: Algid is the hash and PubKeyAlgid the key's algorithm. An
  // entry with CALG_SHA_256 and CALG_RSA_SIGN, for example, reaches only the RSA row, so the other
  // rows never try to parse the key. An unknown OID gives null and the answer false.
  const CRYPT_OID_INFO* entry =
      CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, signatureOid, CRYPT_SIGN_ALG_OID_GROUP_ID);
  return entry && std::ranges::any_of(kProviders, [&](const Provider& provider) {
           const PublicKeyPtr imported =
               provider.Offers(entry->PubKeyAlgid) ? provider.importKey(key) : nullptr;
           return imported && imported->Verify(entry->Algid, DigestOf(entry->Algid, data), signature);
         });
}

}  // namespace csp

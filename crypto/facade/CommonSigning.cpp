// The facade's digests and signatures.
#include "certdata/Common.h"
#include "crypto/CryptoApi.h"
#include "crypto/contexts/CommonParams.h"
#include "crypto/facade/BackEnd.h"
#include "pkcs11/pkcs11Exp.h"
#include "runtime/text/Text.h"

using pkcs11::pkcs11Exp;

// UsesToken() picks the back end, and only that one's parameter gets filled. Without a token, an
// algorithm that checkIsCNGCertificate accepts opens nothing, so the caller gets null, just as
// when the back end gives no context.
std::unique_ptr<CommonHashParam> Common::DigestInit(std::string_view oid, HCRYPTPROV provider) {
  CommonHashParam hash;
  if (UsesToken()) {
    hash.pkcs11Param = pkcs11Exp::DigestInit(oid);
  } else if (!API::checkIsCNGCertificate(oid)) {
    hash.apiParam = API::DigestInit(oid, provider);
  }
  if (!hash.apiParam && !hash.pkcs11Param) return nullptr;
  return std::make_unique<CommonHashParam>(std::move(hash));
}

// A context stays with the back end that made it; one made on a token fails with the token's codes once its
// session is gone.
bool Common::DigestUpdate(const CommonHashParam& hash, ByteView data) {
  // A filled pkcs11Param alone decides the route here, whatever UsesToken() says now. A hash
  // opened through API is refused with false while a token is in use.
  if (hash.pkcs11Param) return pkcs11Exp::DigestUpdate(*hash.pkcs11Param, data);
  return !UsesToken() && hash.apiParam && API::DigestUpdate(*hash.apiParam, data);
}

std::optional<Bytes> Common::DigestFinal(const CommonHashParam& hash) {
  // Routed as in DigestUpdate, with an empty optional in place of false.
  if (hash.pkcs11Param) return pkcs11Exp::DigestFinal(*hash.pkcs11Param);
  return !UsesToken() && hash.apiParam ? API::DigestFinal(*hash.apiParam) : std::nullopt;
}

std::optional<Bytes> Common::CalculateHash(std::string_view oid, ByteView data, HCRYPTPROV provider) {
  if (UsesToken()) {
    auto hash = pkcs11Exp::DigestInit(oid);
    // The context lives for this one call and is moved into Digest. `provider` plays no part on a
    // token.
    return hash ? pkcs11Exp::Digest(std::move(hash), data) : std::nullopt;
  }
  // The same refusal as in DigestInit, so one-shot and streamed hashes turn down the same
  // algorithms.
  if (API::checkIsCNGCertificate(oid)) return std::nullopt;
  return API::CalculateHash(oid, data, provider);
}

std::unique_ptr<CommonSignParam> Common::SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                                  bool silent) {
  // Checked before a back end is chosen, so a PIN text that fails opens no key on either.
  if (!CheckPinText(pin)) return nullptr;
  // Allocated before the key is opened, because both back ends write the key's algorithms straight
  // into its algsInfo. SignBytes later takes the hash and signature OIDs from there.
  auto opened = std::make_unique<CommonSignParam>();
  if (UsesToken()) {
    opened->pkcs11Param = pkcs11Exp::SignInit(key, pin, opened->algsInfo);
  } else {
    // `silent` reaches only this back end; the token call has no such parameter.
    opened->apiParam = API::SignInit(key, pin, opened->algsInfo, silent);
  }
  if (!opened->apiParam && !opened->pkcs11Param) return nullptr;
  return opened;
}

std::optional<Bytes> Common::Sign(const CommonSignParam& key, const DigestValueInfo& digest) {
  if (key.pkcs11Param) return pkcs11Exp::Sign(*key.pkcs11Param, digest);
  return !UsesToken() && key.apiParam ? API::Sign(*key.apiParam, digest) : std::nullopt;
}

bool Common::Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                    const SignValueInfo& signature) {
  if (UsesToken()) return pkcs11Exp::Verify(key, digest, signature);
  // Either algorithm is enough to refuse. The false looks the same as that for a wrong signature;
  // OffersVerification makes the same two checks, so a caller can tell the cases apart.
  if (API::checkIsCNGCertificate(signature.algorithmOid) || API::checkIsCNGCertificate(digest.algorithmOid)) {
    return false;
  }
  return API::Verify(key, digest, signature);
}

bool Common::OffersVerification(const SubjectPublicKeyInfo& key, std::string_view digestOid,
                                std::string_view signatureOid) {
  // The token is not asked, so true means only that nothing rules the combination out beforehand.
  if (UsesToken()) return true;
  return !API::checkIsCNGCertificate(signatureOid) && !API::checkIsCNGCertificate(digestOid) &&
         API::OffersVerification(key, digestOid, signatureOid);
}

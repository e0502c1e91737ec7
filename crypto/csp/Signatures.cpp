// Signing and verifying digests. The provider's signature values are little-endian, those of CMS big-endian.
#include <algorithm>
#include <vector>

#include <AsnTypes.h>

#include "asn1/AsnValues.h"
#include "asn1/ber/Tlv.h"
#include "crypto/CryptoApi.h"
#include "crypto/csp/AlgorithmNeeds.h"
#include "crypto/csp/DsaSignature.h"
#include "platform/csp/CryptoApi.h"
#include "runtime/errors/ErrorRouting.h"
#include "runtime/errors/Failure.h"

namespace {

std::optional<AlgsInfo> AlgorithmsOfType(uint32_t provType) {
  const ALG_ID hash = API::GetAvailableCryptoprovAlgsByProvType(provType, ALG_CLASS_HASH);
  const ALG_ID publicKey = API::GetAvailableCryptoprovAlgsByProvType(provType, ALG_CLASS_SIGNATURE);
  if (!hash || !publicKey) return std::nullopt;
  const ALG_ID pair[] = {hash, publicKey};
  const CRYPT_OID_INFO* combined =
      CryptFindOIDInfo(CRYPT_OID_INFO_SIGN_KEY, pair, CRYPT_SIGN_ALG_OID_GROUP_ID);
  if (!combined || Common::isStrNullOrEmptyA(combined->pszOID)) return std::nullopt;
  return AlgsInfo{CertAlgIdToOID(publicKey), CertAlgIdToOID(hash), combined->pszOID};
}

/// A finished hash object with a value computed elsewhere; empty on failure.
HCRYPTHASH_ptr HashWithValue(HCRYPTPROV provider, ALG_ID algorithm, ByteView value) {
  HCRYPTHASH_ptr hash;
  if (!CryptCreateHash(provider, algorithm, hash.put()) || !CryptSetHashParam(hash.get(), HP_HASHVAL, value))
    return {};
  return hash;
}

constexpr size_t kDsaNumberSize = 20;

/// The provider's DSA takes r and s of 20 octets, and the digest that fills them: SHA-1, with a q of 160 bits
/// among the key's own parameters (RFC 3279 2.3.2).
bool FitsProviderDsa(const SubjectPublicKeyInfo& key, ALG_ID hash) {
  if (hash != CALG_SHA1 || !key.algorithm.parameters) return false;
  const std::vector<ber::Element> numbers = ber::Children(BytesOf(*key.algorithm.parameters));
  if (numbers.size() != 3) return false;
  ByteView q = numbers[1].content;
  while (!q.empty() && q.front() == 0) q = q.subspan(1);
  return q.size() == kDsaNumberSize;
}

Bytes ToProviderOrder(const SignValueInfo& signature) {
  return isDSA(signature.algorithmOid) ? getDSASignData(signature.value) : Reversed(signature.value);
}

}  // namespace

std::optional<ApiSignParam> API::SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                          AlgsInfo& algsInfo, bool silent) {
  auto container = GetSignParam(key, pin, silent);
  if (!container) {
    RecordError(Error::SignParametersUndefined);
    return std::nullopt;
  }
  auto algorithms = AlgorithmsOfType(container->provType);
  if (!algorithms) return std::nullopt;
  algsInfo = std::move(*algorithms);
  return container;
}

std::optional<Bytes> API::Sign(const ApiSignParam& param, const DigestValueInfo& digest) {
  if (digest.algorithmOid.empty() || digest.value.empty()) {
    RecordError(Error::BadArgument);
    return std::nullopt;
  }
  const auto needs = AlgorithmNeeds::ForDigest(digest.algorithmOid);
  if (!needs) return std::nullopt;
  const auto hash = HashWithValue(param.hProv.get(), needs->hash, digest.value);
  if (!hash) return std::nullopt;
  auto signature = QueryBytes(
      [&](uint8_t* data, uint32_t* size) { return CryptSignHashA(hash.get(), param.keySpec, data, size); });
  if (signature) std::ranges::reverse(*signature);
  return signature;
}

bool API::Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                 const SignValueInfo& signature) {
  if (signature.algorithmOid.empty() || signature.value.empty() || digest.value.empty()) {
    RecordError(Error::BadArgument);
    return false;
  }
  const auto needs = AlgorithmNeeds::ForVerification(digest.algorithmOid, signature.algorithmOid);
  if (!needs) return false;
  const auto provider = needs->ChooseProvider(&key);
  if (!provider) return false;
  const auto hash = HashWithValue(provider->hProv.get(), needs->hash, digest.value);
  return hash && CryptVerifySignatureA(hash.get(), ToProviderOrder(signature), provider->hKey.get());
}

bool API::OffersVerification(const SubjectPublicKeyInfo& key, std::string_view digestOid,
                             std::string_view signatureOid) {
  const IsolatedErrors isolated;
  const auto needs = AlgorithmNeeds::ForVerification(digestOid, signatureOid);
  if (!needs || !needs->ChooseProvider(&key)) return false;
  return needs->publicKey != CALG_DSS_SIGN || FitsProviderDsa(key, needs->hash);
}

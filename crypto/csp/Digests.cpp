/*
 * Runs a hash inside a provider: an OID becomes an algorithm id, a provider is shared or chosen,
 * and the hash object lives there until its value is read. DigestInit makes the parameter that the
 * update, copy and final calls take. CalculateHash chains these steps for data held in one piece.
 */
#include "crypto/CryptoApi.h"
#include "crypto/csp/AlgorithmNeeds.h"
#include "platform/csp/CryptoApi.h"

namespace {

// A given provider is not checked for the hash; an unsuitable one shows up when CryptCreateHash
// fails.
HCRYPTPROV_ptr ProviderFor(const AlgorithmNeeds& needs, HCRYPTPROV given) {
  if (given) return ShareProvider(given);
  auto chosen = needs.ChooseProvider();
  return chosen ? std::move(chosen->hProv) : HCRYPTPROV_ptr();
}

}  // namespace

std::optional<ApiHashParam> API::DigestInit(std::string_view oid, HCRYPTPROV provider) {
  const auto needs = AlgorithmNeeds::ForDigest(oid);
  if (!needs) return std::nullopt;
  ApiHashParam param{ProviderFor(*needs, provider), {}};
  if (!param.hProv || !CryptCreateHash(param.hProv.get(), needs->hash, param.hHash.put()))
    return std::nullopt;
  return param;
}

bool API::DigestUpdate(const ApiHashParam& param, ByteView data) {
  return CryptHashData(param.hHash.get(), data);
}

std::optional<ApiHashParam> API::DigestCopy(const ApiHashParam& param) {
  // The copy holds its own provider reference, so it can outlive the original.
  ApiHashParam copy{ShareProvider(param.hProv.get()), {}};
  if (!CryptDuplicateHash(param.hHash.get(), copy.hHash.put())) return std::nullopt;
  return copy;
}

// Reading HP_HASHVAL finishes the hash and later updates fail, so take a DigestCopy first to go
// on.
std::optional<Bytes> API::DigestFinal(const ApiHashParam& param) {
  return QueryBytes([&](uint8_t* data, uint32_t* size) {
    return CryptGetHashParam(param.hHash.get(), HP_HASHVAL, data, size);
  });
}

std::optional<Bytes> API::Digest(ApiHashParam param, ByteView data) {
  return DigestUpdate(param, data) ? DigestFinal(param) : std::nullopt;
}

std::optional<Bytes> API::CalculateHash(std::string_view oid, ByteView data, HCRYPTPROV provider) {
  auto param = DigestInit(oid, provider);
  return param ? Digest(std::move(*param), data) : std::nullopt;
}

// Choosing providers and algorithms.
#include <algorithm>

#include "crypto/CryptoApi.h"
#include "crypto/csp/InstalledProviders.h"
#include "crypto/csp/PublicKeyInfo.h"
#include "crypto/csp/TrustedProviders.h"

namespace {

bool Import(const SubjectPublicKeyInfo& key, ChosenProvider& into) {
  return CryptImportPublicKeyInfo(into.hProv.get(), API::ConvertPublicKeyInfo(key).get(), into.hKey.put());
}

}  // namespace

uint32_t API::GetProvTypeByCSPName(const wchar_t* provName) {
  const InstalledProvider* provider = FindProvider(provName);
  return provider ? provider->type : kUnknownProvType;
}

bool API::checkIsCNGProvider(const wchar_t* provName) {
  return GetProvTypeByCSPName(provName) == kUnknownProvType;
}

bool API::checkIsCNGCertificate(std::string_view oid) {
  const CRYPT_OID_INFO* entry = oid.empty() ? nullptr : FindOidInfo(oid);
  return entry && (entry->Algid == CALG_OID_INFO_PARAMETERS || entry->Algid == CALG_OID_INFO_CNG_ONLY);
}

const wchar_t* API::GetNameByOID(std::string_view oid) {
  const CRYPT_OID_INFO* entry = FindOidInfo(oid);
  return entry ? entry->pwszName : nullptr;
}

ALG_ID API::GetAvailableCryptoprovAlgsByProvType(uint32_t provType, uint32_t algClass) {
  for (const auto& provider : InstalledProviders()) {
    if (provider.type != provType) continue;
    if (const ALG_ID algorithm = provider.FirstWithOid(algClass)) return algorithm;
  }
  return 0;
}

std::optional<ChosenProvider> API::GetAppropriateCPByAlgsID(std::span<const ALG_ID> algorithms,
                                                            const SubjectPublicKeyInfo* key) {
  if (algorithms.empty()) return std::nullopt;
  for (const auto& provider : InstalledProviders()) {
    const bool offersAll =
        std::ranges::all_of(algorithms, [&](ALG_ID wanted) { return provider.Offers(wanted); });
    if (!offersAll || !IsProviderTrusted(provider.name)) continue;
    ChosenProvider chosen{provider.OpenWithoutKeys(), {}};
    if (chosen.hProv && (!key || Import(*key, chosen))) return chosen;
  }
  return std::nullopt;
}

const char* API::GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key, uint32_t algClass) {
  const auto keyAlgorithm = KeyAlgorithmOf(key);
  if (!keyAlgorithm) return nullptr;
  for (const auto& provider : InstalledProviders()) {
    if (!provider.Prefers(*keyAlgorithm)) continue;
    if (const ALG_ID algorithm = provider.FirstWithOid(algClass)) return CertAlgIdToOID(algorithm);
  }
  return nullptr;
}

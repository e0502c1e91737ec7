// Finding the container that holds the private key of a public key.
#include <algorithm>

#include "base/ScopeExit.h"
#include "base/Secret.h"
#include "crypto/CryptoApi.h"
#include "crypto/contexts/CachingContainer.h"
#include "crypto/csp/InstalledProviders.h"
#include "crypto/csp/PublicKeyInfo.h"
#include "crypto/csp/TrustedProviders.h"
#include "crypto/stores/StoreList.h"
#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

using ContainerNames = std::vector<std::wstring>;

/// A provider may ask the user for the PIN only when the caller allows it and has given none.
bool MayPrompt(const wchar_t* pin, bool silent) {
  return !silent && Common::isStrNullOrEmptyW(pin);
}

/// Gives the container back unless it refuses the PIN.
std::optional<ApiSignParam> Unlocked(ApiSignParam container, const wchar_t* pin) {
  if (!Common::isStrNullOrEmptyW(pin) && !API::SetPinCode(container.hProv.get(), pin)) return std::nullopt;
  return container;
}

std::optional<ApiSignParam> FindCached(const SubjectPublicKeyInfo& key) {
  const CachingContainer* cache = CachingContainerSlot::Get();
  if (!cache) return std::nullopt;
  const auto& cached = cache->signParam->apiParam;
  if (!cached || !API::CompareOpenKeys(cached->hProv.get(), key)) return std::nullopt;
  return cached->Share();
}

std::wstring TextParam(HCRYPTPROV container, uint32_t param) {
  const auto text =
      QueryText([&](char* data, uint32_t* size) { return CryptGetProvParam(container, param, data, size); });
  return FromUtf8(text.value_or(""));
}

/// Reads from an opened container where it lies.
void Describe(ApiSignParam& container) {
  const HCRYPTPROV handle = container.hProv.get();
  container.provName = TextParam(handle, PP_NAME);
  container.containerName = TextParam(handle, PP_CONTAINER);
  uint32_t size = sizeof container.provType;
  if (!CryptGetProvParam(handle, PP_PROVTYPE, &container.provType, &size)) container.provType = 0;
}

ContainerNames ContainersOf(const InstalledProvider& provider) {
  const auto context = provider.OpenWithoutKeys();
  return context ? ListContainers(context.get()).value_or(ContainerNames()) : ContainerNames();
}

/// A nameless entry would open whatever the provider takes for its default container.
bool AllHaveNames(const ContainerNames& names) {
  if (std::ranges::none_of(names, &std::wstring::empty)) return true;
  RecordError(Error::ContainerNameSizeFailed);
  return false;
}

std::optional<ApiSignParam> FindAmong(const InstalledProvider& provider, const ContainerNames& names,
                                      const SubjectPublicKeyInfo& key, uint32_t flags = 0) {
  for (const auto& name : names) {
    auto container = provider.OpenContainer(name.c_str(), flags);
    if (!container) continue;
    if (const auto keySpec = API::CompareOpenKeys(container.get(), key)) {
      return ApiSignParam{std::move(container), provider.type, *keySpec, provider.name, name};
    }
  }
  return std::nullopt;
}

std::optional<ApiSignParam> ScanTrustedProviders(const SubjectPublicKeyInfo& key, ALG_ID keyAlgorithm,
                                                 uint32_t flags) {
  for (const auto& provider : InstalledProviders()) {
    if (!provider.Prefers(keyAlgorithm) || !IsProviderTrusted(provider.name)) continue;
    if (auto found = FindAmong(provider, ContainersOf(provider), key, flags)) return found;
  }
  return std::nullopt;
}

HCRYPTPROV_ptr OpenNamedContainer(const InstalledProvider& provider, const DeviceInfo& device,
                                  const SubjectPublicKeyInfo& key) {
  auto container = provider.OpenContainer(device.containerName, device.pin ? CRYPT_SILENT : 0);
  if (!container || (device.pin && !API::SetPinCode(container.get(), device.pin))) return {};
  if (API::CompareOpenKeys(container.get(), key)) return container;
  RecordError(Error::ContainerKeyMismatch);
  return {};
}

HCRYPTPROV_ptr SearchProvider(const InstalledProvider& provider, const SubjectPublicKeyInfo& key) {
  const auto context = provider.OpenWithoutKeys();
  const auto names = context ? ListContainers(context.get()) : std::nullopt;
  if (!names) {
    RecordError(context ? Error::ContainerNameSizeFailed : Error::ProviderContextFailed);
    return {};
  }
  if (!AllHaveNames(*names)) return {};
  if (auto found = FindAmong(provider, *names, key)) return std::move(found->hProv);
  RecordError(Error::ContainerKeyMismatch);
  return {};
}

}  // namespace

std::optional<uint32_t> API::CompareOpenKeys(HCRYPTPROV container, const SubjectPublicKeyInfo& key) {
  for (const uint32_t keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    if (const auto exported = ExportedPublicKey::Of(container, keySpec)) {
      return exported->HasBitsOf(key) ? std::optional(keySpec) : std::nullopt;
    }
  }
  return std::nullopt;
}

bool API::SetPinCode(HCRYPTPROV container, const wchar_t* pin) {
  if (!CheckPinText(pin)) return false;
  // UTF-8, not the default code page: there all Cyrillic PINs of one length would be equal.
  std::string text = ToUtf8(TextOrEmpty(pin));
  const ScopeExit wipe([&] { Wipe(text.data(), text.size()); });
  return CryptSetProvParam(container, PP_SIGNATURE_PIN, AsBytes(text));
}

std::optional<ApiSignParam> API::GetSignParam(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                              bool silent) {
  const auto keyAlgorithm = KeyAlgorithmOf(key);
  if (!keyAlgorithm) return std::nullopt;
  if (auto cached = FindCached(key)) return Unlocked(std::move(*cached), pin);
  if (auto referenced = FindSignParamByKeyRef(key, pin, silent)) return referenced;
  if (auto scanned = ScanTrustedProviders(key, *keyAlgorithm, MayPrompt(pin, silent) ? 0 : CRYPT_SILENT)) {
    return Unlocked(std::move(*scanned), pin);
  }
  RecordError(Error::PrivateKeyNotFound);
  return std::nullopt;
}

std::optional<ApiSignParam> API::FindSignParamByKeyRef(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                                       bool silent) {
  const HCERTSTORE_ptr store = OpenStoreToRead(kMyStore);
  if (!store) return std::nullopt;
  const CERT_CONTEXT_ptr cert(CertFindCertificateInStore(store.get(), CERT_FIND_PUBLIC_KEY,
                                                         ConvertPublicKeyInfo(key).get(), nullptr));
  if (!cert) return std::nullopt;

  const uint32_t flags =
      CRYPT_ACQUIRE_COMPARE_KEY_FLAG | (MayPrompt(pin, silent) ? 0 : CRYPT_ACQUIRE_SILENT_FLAG);
  ApiSignParam container;
  if (!CryptAcquireCertificatePrivateKey(cert.get(), flags, container.hProv.put(), &container.keySpec)) {
    return std::nullopt;
  }
  Describe(container);
  if (!IsProviderTrusted(container.provName)) return std::nullopt;
  return Unlocked(std::move(container), pin);
}

std::optional<ApiSignParam> API::DetermineCPAndKeyContainerName(const SubjectPublicKeyInfo& key) {
  const auto keyAlgorithm = KeyAlgorithmOf(key);
  if (!keyAlgorithm) return std::nullopt;
  for (const auto& provider : InstalledProviders()) {
    if (!provider.Offers(*keyAlgorithm)) continue;
    const ContainerNames names = ContainersOf(provider);
    if (!AllHaveNames(names)) return std::nullopt;
    if (auto found = FindAmong(provider, names, key)) return found;
  }
  return std::nullopt;
}

HCRYPTPROV_ptr API::GetHProvByDeviceInfoAndCert(const SubjectPublicKeyInfo& key, const DeviceInfo& device) {
  if (!device.provName) {
    auto found = DetermineCPAndKeyContainerName(key);
    return found ? std::move(found->hProv) : HCRYPTPROV_ptr();
  }
  const InstalledProvider* provider = FindProviderOrRecord(device.provName);
  if (!provider) return {};
  return device.containerName ? OpenNamedContainer(*provider, device, key) : SearchProvider(*provider, key);
}

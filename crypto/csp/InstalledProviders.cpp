/*
 * Lists the installed providers with their algorithms once, during static initialisation, and
 * answers later questions from that list. Lookups by name return pointers into it; as the list is
 * const, they stay valid and threads can read it without locks. Each entry can also open contexts
 * on its provider, with or without a key container. Container listing and OID lookup stand apart
 * and ask the system on each call.
 */
#include "crypto/csp/InstalledProviders.h"

#include <algorithm>

#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

/// Calls `visit` for each step of one of the provider's enumerations, with the item in `buffer`.
template <class Visit>
void Enumerate(HCRYPTPROV provider, uint32_t list, void* buffer, uint32_t capacity, Visit visit) {
  for (uint32_t flags = CRYPT_FIRST;; flags = CRYPT_NEXT) {
    // The call overwrites `size` with the item's length, so the full capacity has to be restored
    // for each step.
    uint32_t size = capacity;
    // The end of the list and a real failure both stop the walk here, and the caller cannot tell
    // them apart.
    if (!CryptGetProvParam(provider, list, buffer, &size, flags)) return;
    visit();
  }
}

std::vector<PROV_ENUMALGS_EX> ListAlgorithms(const InstalledProvider& provider) {
  std::vector<PROV_ENUMALGS_EX> algorithms;
  // A provider that does not open stays in the list with no algorithms, so Offers is false for
  // whatever it is asked.
  if (const auto context = provider.OpenWithoutKeys()) {
    PROV_ENUMALGS_EX entry{};
    Enumerate(context.get(), PP_ENUMALGS_EX, &entry, sizeof entry, [&] { algorithms.push_back(entry); });
  }
  return algorithms;
}

std::vector<InstalledProvider> EnumerateProviders() {
  std::vector<InstalledProvider> providers;
  for (uint32_t index = 0;; ++index) {
    InstalledProvider provider;
    const auto name = QueryText(
        [&](char* text, uint32_t* size) { return CryptEnumProvidersA(index, &provider.type, text, size); });
    // The first index without a name ends the enumeration; this is the loop's only way out.
    if (!name) return providers;
    provider.name = FromUtf8(*name);
    provider.algorithms = ListAlgorithms(provider);
    providers.push_back(std::move(provider));
  }
}

/// Made while the library loads, where no fork can catch it half done.
const std::vector<InstalledProvider> kInstalled = EnumerateProviders();

}  // namespace

bool InstalledProvider::Offers(ALG_ID algorithm) const {
  return std::ranges::find(algorithms, algorithm, &PROV_ENUMALGS_EX::aiAlgid) != algorithms.end();
}

// Only the first entry of the key algorithm's class decides. If a provider lists A before B in one
// class, Prefers(A) is true and Prefers(B) is false, though it offers both.
bool InstalledProvider::Prefers(ALG_ID keyAlgorithm) const {
  for (const auto& entry : algorithms) {
    if (GET_ALG_CLASS(entry.aiAlgid) == GET_ALG_CLASS(keyAlgorithm)) return entry.aiAlgid == keyAlgorithm;
  }
  return false;
}

ALG_ID InstalledProvider::FirstWithOid(uint32_t algClass) const {
  for (const auto& entry : algorithms) {
    // `algClass` must have the form that GET_ALG_CLASS yields, such as ALG_CLASS_HASH, or nothing
    // matches.
    if (GET_ALG_CLASS(entry.aiAlgid) == algClass && CertAlgIdToOID(entry.aiAlgid)) return entry.aiAlgid;
  }
  return 0;
}

HCRYPTPROV_ptr InstalledProvider::OpenWithoutKeys() const {
  // CRYPT_VERIFYCONTEXT goes with a null container name and gives no access to stored private
  // keys; CRYPT_SILENT keeps the provider from showing a dialog.
  return OpenContainer(nullptr, CRYPT_VERIFYCONTEXT | CRYPT_SILENT);
}

HCRYPTPROV_ptr InstalledProvider::OpenContainer(const wchar_t* container, uint32_t flags) const {
  HCRYPTPROV_ptr context;
  if (!CryptAcquireContextW(context.put(), container, name.c_str(), type, flags)) return {};
  return context;
}

// Filled by this file's static initialisation, so static initialisers elsewhere must not call it.
const std::vector<InstalledProvider>& InstalledProviders() {
  return kInstalled;
}

const InstalledProvider* FindProvider(const wchar_t* name) {
  const auto& providers = InstalledProviders();
  const auto found = std::ranges::find(providers, TextOrEmpty(name), &InstalledProvider::name);
  return found == providers.end() ? nullptr : &*found;
}

const InstalledProvider* FindProviderOrRecord(const wchar_t* name) {
  const InstalledProvider* provider = FindProvider(name);
  if (!provider) RecordError(Error::ProviderTypeUndefined);
  return provider;
}

std::optional<std::vector<std::wstring>> ListContainers(HCRYPTPROV provider) {
  // Asking without a buffer yields the length of the longest container name, so one buffer serves
  // the whole walk.
  uint32_t longest = 0;
  if (!CryptGetProvParam(provider, PP_ENUMCONTAINERS, nullptr, &longest, CRYPT_FIRST)) return std::nullopt;
  std::vector<std::wstring> names;
  std::string name(longest, '\0');
  Enumerate(provider, PP_ENUMCONTAINERS, name.data(), longest,
            // Up to the terminator, not the whole buffer.
            [&] { names.push_back(FromUtf8(name.c_str())); });  // NOLINT(readability-redundant-string-cstr)
  return names;
}

const CRYPT_OID_INFO* FindOidInfo(std::string_view oid) {
  // The temporary string supplies the terminator that a string_view may lack, and lives until the
  // call returns. The entry found belongs to the system and must not be freed.
  return CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, std::string(oid).c_str(), CRYPT_ANY_OID_GROUP_ID);
}

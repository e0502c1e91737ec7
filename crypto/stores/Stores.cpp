// The store entry points of Common: the choice of the back end, and the process caches above both.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/ForkLock.h"
#include "base/ScopeExit.h"
#include "crypto/CStore.h"
#include "crypto/CryptoApi.h"
#include "crypto/stores/CachingObject.h"
#include "crypto/stores/CrlSeries.h"
#include "crypto/stores/StoreList.h"
#include "crypto/stores/StoreSwitches.h"

namespace {

enum class StorageType { System, Directory };
// Atomic because operations read it without a lock.
std::atomic<StorageType> storageType = StorageType::System;

/// Also held through each CRL installation.
std::mutex inhibitCach_mutex;
// Guarded by inhibitCach_mutex.
bool inhibitCachCRL = false;

// These three lists are the ones kept between calls. Other stores, such as MY, are read anew on
// each request.
CachingObject<CertInStore> rootCerts;
CachingObject<CertInStore> caCerts;
CachingObject<CrlsInStore> caCrls;

// The constant exists so that its initialiser runs during static initialisation. The comma
// expression discards what both calls give and yields true.
[[maybe_unused]] const bool kForkSafe =
    (HoldAcrossFork<storeCacheMutex>(), RenewAfterFork<inhibitCach_mutex>(), true);

bool InDirectory() {
  return storageType == StorageType::Directory;
}

// Null means that the store has no cache: ListThrough then loads directly, and ChangeUnder has
// nothing to reset.
CachingObject<CertInStore>* CertCacheOf(const std::wstring& store) {
  if (store == kRootStore) return &rootCerts;
  return store == kCaStore ? &caCerts : nullptr;
}

CachingObject<CrlsInStore>* CrlCacheOf(const std::wstring& store) {
  return store == kCaStore ? &caCrls : nullptr;
}

/// Only `load` traces: one verification looks into the caches about ten times.
template <class List, class Load>
std::shared_ptr<const List> ListThrough(CachingObject<List>* cache, bool refresh, Load load) {
  // Without a cache there is no earlier list to take objects from, so everything is decoded again.
  if (!cache) return load(nullptr);
  if (refresh) cache->reset();
  return cache->get(load);
}

/// Runs a change of a store and resets its cache, also after a failure: that may have changed a part.
template <class List, class Change>
bool ChangeUnder(CachingObject<List>* cache, Change change) {
  // Runs when the function is left, also by an exception, and so after the change. A reset before
  // it would let another thread fill the cache again with the old content while the change is
  // still going on.
  const ScopeExit reset([&] {
    if (cache) cache->reset();
  });
  return change();
}

}  // namespace

void UseDirectoryStore(bool use) {
  const StorageType wanted = use ? StorageType::Directory : StorageType::System;
  // The exchange sets the new value and tells the old one in a single step, so setting the same
  // back end again leaves the caches alone. The switch comes before the resets: a list loaded
  // after them is then taken from the new back end.
  if (storageType.exchange(wanted) == wanted) return;
  rootCerts.reset();
  caCerts.reset();
  caCrls.reset();
}

void InhibitCrlInstallation(bool inhibit) {
  const std::lock_guard lock(inhibitCach_mutex);
  inhibitCachCRL = inhibit;
}

std::shared_ptr<const CertInStore> Common::GetAllCertificatesFromStore(const std::wstring& store,
                                                                       bool refresh) {
  // The back end is chosen when the loader runs, not when the list is requested. A list found in
  // the cache therefore involves neither back end.
  return ListThrough(CertCacheOf(store), refresh, [&](const CertInStore* earlier) {
    return InDirectory() ? CStore::getAllCertsFromStore(store, earlier)
                         : API::GetAllCertificatesFromStore(store, earlier);
  });
}

std::shared_ptr<const CrlsInStore> Common::GetAllCRLFromStore(const std::wstring& store, bool refresh) {
  return ListThrough(CrlCacheOf(store), refresh, [&](const CrlsInStore* earlier) {
    return InDirectory() ? CStore::getAllCRLFromStore(store, earlier)
                         : API::GetAllCRLFromStore(store, earlier);
  });
}

bool Common::IsCertSelfRoot(const ParsedCert& cert) {
  const AutoLogger trace(__func__);
  // Comparing the names first spares the store lookup for certificates issued by somebody else.
  // Equal names are not enough: the same DER must also be in ROOT. No signature is checked here.
  if (!SameBytes(cert.Issuer().Der(), cert.Subject().Der())) return false;
  const auto roots = GetAllCertificatesFromStore(kRootStore);
  // A ROOT store that could not be read counts as one without the certificate.
  return roots && roots->Find(cert.Der());
}

CertPtr Common::GetSignerCertFromStore(const SignerIdentifier& signer) {
  return InDirectory() ? CStore::GetSignerCertFromStore(signer) : API::GetSignerCertFromStore(signer);
}

bool Common::InstallCertToStore(const ParsedCert& cert, const std::wstring& store) {
  return ChangeUnder(CertCacheOf(store), [&] {
    return InDirectory() ? CStore::installCertToStore(cert, store) : API::InstallCertToStore(cert, store);
  });
}

bool Common::InstallCertToStoreWithPrivateKeyRef(const ParsedCert& cert, uint32_t location,
                                                 const std::wstring& store) {
  // Goes to the provider whichever back end is chosen, since the key reference is set as a
  // property of a provider's certificate context.
  return ChangeUnder(CertCacheOf(store),
                     [&] { return API::InstallCertToStoreWithPrivateKeyRef(cert, location, store); });
}

bool Common::InstallCRLToStore(const ParsedCrl& crl, const std::wstring& store) {
  // The flag is tested and the CRL installed under one lock. An installation that saw false has
  // therefore ended before InhibitCrlInstallation(true) can return, and later ones stop at the
  // test without touching store or cache.
  const std::lock_guard lock(inhibitCach_mutex);
  if (inhibitCachCRL) return false;
  return ChangeUnder(CrlCacheOf(store), [&] {
    return InDirectory() ? CStore::installCRLToStore(crl, store) : API::InstallCRLToStore(crl, store);
  });
}

bool Common::ReplacesStoredCRL(const ParsedCrl& crl, const std::wstring& store) {
  // May answer from the cache, unlike GetCRLSeriesFromStore, which asks for a refresh. A store
  // that cannot be read gives true, and an empty one gives false.
  const auto stored = GetAllCRLFromStore(store);
  // The provider's stores replace also a CRL that names no authority key.
  return !stored || std::ranges::any_of(stored->items, [&](const CrlPtr& other) {
    return SameCrlSeries(crl, *other, InDirectory());
  });
}

std::vector<CrlPtr> Common::GetCRLSeriesFromStore(const ParsedCrl& crl, const std::wstring& store) {
  // An empty result can mean that nothing in the store belongs to the series or that the store
  // could not be read.
  const auto stored = GetAllCRLFromStore(store, /*refresh=*/true);
  std::vector<CrlPtr> series;
  if (stored) {
    std::ranges::copy_if(stored->items, std::back_inserter(series),
                         [&](const CrlPtr& other) { return SameCrlSeries(crl, *other, InDirectory()); });
  }
  return series;
}

bool Common::DeleteCertificateFromStore(const ParsedCert& cert, const std::wstring& store) {
  return ChangeUnder(CertCacheOf(store), [&] {
    return InDirectory() ? CStore::deleteCertificateFromStore(store, cert)
                         : API::DeleteCertificateFromStore(cert, store);
  });
}

bool Common::DeleteCRLFromStore(const std::wstring& store, const ParsedCrl& crl) {
  return ChangeUnder(CrlCacheOf(store), [&] {
    return InDirectory() ? CStore::deleteCrlFromStore(store, crl) : API::DeleteCRLFromStore(store, crl);
  });
}

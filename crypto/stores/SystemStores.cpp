// The provider's system stores.
#include "crypto/CStore.h"
#include "crypto/CryptoApi.h"
#include "crypto/stores/StoreList.h"
#include "zorv/stores.h"

namespace {

constexpr wchar_t kAddressBookStore[] = L"AddressBook";

/// The provider's calls for certificates, and below for CRLs, under common names.
struct CertCalls {
  using Context = CERT_CONTEXT_ptr;
  static constexpr auto Create = CertCreateCertificateContext;
  static constexpr auto Enumerate = CertEnumCertificatesInStore;
  static constexpr auto Add = CertAddCertificateContextToStore;
  static constexpr auto Find = CertFindCertificateInStore;
  static constexpr auto Delete = CertDeleteCertificateFromStore;
  static constexpr uint32_t kFindExisting = CERT_FIND_EXISTING;
  static constexpr Error kBadData = Error::BadCertificateData;
  static constexpr Error kNotAdded = Error::CertInstallFailed;
};

// Has the same member names as CertCalls, because ListStore, AddToStore, Install and
// DeleteEverywhere are written against them. A member that one of these templates starts to use
// must be added to both.
struct CrlCalls {
  using Context = CRL_CONTEXT_ptr;
  static constexpr auto Create = CertCreateCRLContext;
  static constexpr auto Enumerate = CertEnumCRLsInStore;
  static constexpr auto Add = CertAddCRLContextToStore;
  static constexpr auto Find = CertFindCRLInStore;
  static constexpr auto Delete = CertDeleteCRLFromStore;
  static constexpr uint32_t kFindExisting = CRL_FIND_EXISTING;
  static constexpr Error kBadData = Error::BadCrlData;
  static constexpr Error kNotAdded = Error::CrlCachingFailed;
};

template <class Calls, class List>
std::shared_ptr<const List> ListStore(const std::wstring& name, const List* earlier) {
  // Null for a store that does not open differs from an empty list, which stands for a store
  // without objects.
  const HCERTSTORE_ptr store = API::OpenStoreToRead(name);
  if (!store) return nullptr;
  std::vector<Bytes> encodings;
  typename Calls::Context object;
  // The provider frees the context that it is given as the previous one, so ownership is released
  // to it first; keeping it would free it twice. For the same reason the encoding is copied before
  // the next turn. With objects A and B the calls receive null, A and B, and the last returns
  // null, which ends the loop and leaves nothing to free.
  while (object.reset(Calls::Enumerate(store.get(), object.release())))
    encodings.push_back(ToBytes(object->Encoded));
  return List::Parse(encodings, earlier);
}

template <class Calls>
void AddToStore(const typename Calls::Context& object, uint32_t location, const std::wstring& name) {
  const HCERTSTORE_ptr store(CertOpenStore(location, name.c_str()));
  Require(store);
  // A null context is caught here, so DER that the provider cannot turn into a context is reported
  // as kNotAdded. Replacing lets the same object be installed repeatedly without an error or a
  // second copy.
  Require(object && Calls::Add(store.get(), object.get(), CERT_STORE_ADD_REPLACE_EXISTING), Calls::kNotAdded);
}

template <class Calls>
void Install(ByteView der, const std::wstring& name) {
  AddToStore<Calls>(typename Calls::Context(Calls::Create(der)), CERT_SYSTEM_STORE_CURRENT_USER, name);
}

/// True when either location had the object and neither keeps it.
template <class Calls>
bool DeleteEverywhere(ByteView der, const std::wstring& name) {
  const typename Calls::Context wanted(Calls::Create(der));
  Require(wanted, Calls::kBadData);
  bool found = false;
  bool remains = false;
  // The second location is searched even after a hit in the first, since both may hold a copy. A
  // store that does not open is passed over.
  for (const uint32_t location : {CERT_SYSTEM_STORE_LOCAL_MACHINE, CERT_SYSTEM_STORE_CURRENT_USER}) {
    const HCERTSTORE_ptr store(CertOpenStore(location, name.c_str()));
    if (const auto copy =
            store ? Calls::Find(store.get(), Calls::kFindExisting, wanted.get(), nullptr) : nullptr) {
      found = true;
      // The provider's delete calls free the context even when they fail, so copy is a plain
      // pointer and must not be used or freed afterwards.
      if (!Calls::Delete(copy)) remains = true;
    }
  }
  // If the machine's copy cannot be deleted but the user's can, found and remains are both true
  // and the result is false. With no copy at all, found stays false and so does the result.
  return found && !remains;
}

// Translates the library's public constants into the provider's. Another value becomes 0, which
// carries no location flag.
uint32_t LocationFlag(uint32_t location) {
  if (location == ZORV_STORE_CURRENT_USER) return CERT_SYSTEM_STORE_CURRENT_USER;
  return location == ZORV_STORE_LOCAL_MACHINE ? CERT_SYSTEM_STORE_LOCAL_MACHINE : 0;
}

CRL_CONTEXT_ptr FindSignedCrl(HCERTSTORE store, PCCERT_CONTEXT issuer) {
  CRL_CONTEXT_ptr crl;
  uint32_t unverified = 0;
  do {
    // The flag goes in as a request to check the signature against the issuer, and the provider
    // clears it when the check succeeds. It must be set again before each call. If the first CRL
    // fails the check and the second passes, the flag stays set after the first call and is 0
    // after the second, which ends the loop with the second CRL. Each call also frees the CRL
    // passed in as the previous one.
    unverified = CERT_STORE_SIGNATURE_FLAG;
  } while (crl.reset(CertGetCRLFromStore(store, issuer, crl.release(), &unverified)) && unverified);
  return crl;
}

}  // namespace

HCERTSTORE_ptr API::OpenStoreToRead(const std::wstring& store) {
  return HCERTSTORE_ptr(
      CertOpenStore(CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG, store.c_str()));
}

std::shared_ptr<const CertInStore> API::GetAllCertificatesFromStore(const std::wstring& store,
                                                                    const CertInStore* earlier) {
  const AutoLogger trace(__func__);
  return ListStore<CertCalls>(store, earlier);
}

std::shared_ptr<const CrlsInStore> API::GetAllCRLFromStore(const std::wstring& store,
                                                           const CrlsInStore* earlier) {
  const AutoLogger trace(__func__);
  return ListStore<CrlCalls>(store, earlier);
}

CertPtr API::GetSignerCertFromStore(const SignerIdentifier& signer) {
  const AutoLogger trace(__func__);
  // The temporary list lives until the end of this statement, and the returned pointer shares
  // ownership of the certificate, which thus outlives it. FindSigner accepts the null list of a
  // store that did not open. This path uses no cache.
  return FindSigner(GetAllCertificatesFromStore(kAddressBookStore).get(), signer);
}

bool API::InstallCertToStore(const ParsedCert& cert, const std::wstring& store) {
  // Install returns nothing. A failed Require inside it is what makes this step fail.
  return GuardStep(__func__, Error::None, [&] { Install<CertCalls>(cert.Der(), store); });
}

bool API::InstallCRLToStore(const ParsedCrl& crl, const std::wstring& store) {
  return GuardStep(__func__, Error::None, [&] { Install<CrlCalls>(crl.Der(), store); });
}

bool API::InstallCertToStoreWithPrivateKeyRef(const ParsedCert& cert, uint32_t location,
                                              const std::wstring& store) {
  return GuardStep(__func__, Error::None, [&] {
    const CERT_CONTEXT_ptr context(CertCreateCertificateContext(cert.Der()));
    // Looks for the key container that belongs to the certificate's public key. Without one the
    // step ends before a store is opened.
    const auto key = DetermineCPAndKeyContainerName(cert.PublicKey());
    Require(key);
    // Holds bare pointers to the strings of key, which must therefore live until the property has
    // been set.
    const CRYPT_KEY_PROV_INFO reference{key->containerName.c_str(), key->provName.c_str(), key->provType,
                                        key->keySpec};
    // The property is set before the context is added, because the store takes its copy together
    // with the properties present at that time. A null context is reported here as well.
    Require(
        context && CertSetCertificateContextProperty(context.get(), CERT_KEY_PROV_INFO_PROP_ID, &reference),
        Error::PrivateKeyRefFailed);
    AddToStore<CertCalls>(context, LocationFlag(location), store);
  });
}

bool API::DeleteCertificateFromStore(const ParsedCert& cert, const std::wstring& store) {
  return GuardStep(__func__, Error::None, [&] { return DeleteEverywhere<CertCalls>(cert.Der(), store); });
}

bool API::DeleteCRLFromStore(const std::wstring& store, const ParsedCrl& crl) {
  return GuardStep(__func__, Error::None, [&] { return DeleteEverywhere<CrlCalls>(crl.Der(), store); });
}

CrlPtr CStore::getLocalCRLByCertRegistry(const ParsedCert& issuer) {
  const AutoLogger trace(__func__);
  const CERT_CONTEXT_ptr context(CertCreateCertificateContext(issuer.Der()));
  Require(context, Error::EmptyCertificate);
  constexpr std::pair<const wchar_t*, Error> kStores[] = {{kCaStore, Error::CaStoreUnavailable},
                                                          {kRootStore, Error::RootStoreUnavailable}};
  // CA comes before ROOT, and the first CRL with a good signature wins. A store that does not open
  // ends the search with its own error, so ROOT is not tried when CA is unavailable.
  for (const auto& [name, unavailable] : kStores) {
    const HCERTSTORE_ptr store = API::OpenStoreToRead(name);
    Require(store, unavailable);
    if (const CRL_CONTEXT_ptr crl = FindSignedCrl(store.get(), context.get())) {
      return ParsedCrl::ParseOrFail(crl->Encoded, Error::CrlStoreReadFailed);
    }
  }
  // Reached when neither store has a CRL signed by this issuer. A CRL that was found but does not
  // decode gives the same error.
  Fail(Error::CrlStoreReadFailed);
}

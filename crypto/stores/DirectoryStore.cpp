// The directory store: which files are which objects.
#include "asn1/ber/Tlv.h"
#include "crypto/CStore.h"
#include "crypto/stores/CrlSeries.h"
#include "crypto/stores/ObjectFolder.h"
#include "crypto/stores/StoreList.h"

namespace {

// Null when the folder does not open or cannot be read as a whole, so a caller has to test the
// result before it looks at the items. `earlier` is only passed on to Parse and may be null.
template <class List>
std::shared_ptr<const List> ListFolder(const char* kind, const std::wstring& store, const List* earlier) {
  const auto folder = ObjectFolder::Open(kind, store);
  const auto files = folder ? folder->ReadAll() : std::nullopt;
  return files ? List::Parse(*files, earlier) : nullptr;
}

bool InstallFile(const char* kind, const std::wstring& store, ByteView der,
                 const ObjectFolder::Match& replaced) {
  // Comes before Open so that a first install finds its folders. The result is not looked at,
  // because Open decides whether the install can go on.
  CStore::createUserPath();
  const auto folder = ObjectFolder::Open(kind, store);
  return folder && folder->Install(der, replaced);
}

bool DeleteFiles(const char* kind, const std::wstring& store, const ObjectFolder::Match& match) {
  const auto folder = ObjectFolder::Open(kind, store);
  return folder && folder->Delete(match);
}

/// Every file that a listing would show as `cert`, also one with another frame or with bytes behind it.
ObjectFolder::Match CopiesOf(const ParsedCert& cert) {
  // The match keeps a reference, so `cert` must outlive it. The callers here use it up within the
  // same call.
  return [&cert](ByteView content) {
    const std::vector<ber::Element> parts = ber::Children(content);
    // A cheap test before the full parse: the first inner element must be the certificate's signed
    // part, byte for byte. Content without inner elements is no match, and the check for that must
    // come before front().
    if (parts.empty() || !SameBytes(parts.front().encoding, cert.Tbs())) return false;
    const CertPtr stored = ParsedCert::Parse(content);
    return stored && stored->SameAs(cert);
  };
}

ObjectFolder::Match SeriesOf(const ParsedCrl& crl) {
  return [&crl](ByteView content) {
    // A file that does not parse belongs to no series, so it is neither replaced nor deleted.
    const CrlPtr stored = ParsedCrl::Parse(content);
    return stored && SameCrlSeries(crl, *stored, true);
  };
}

}  // namespace

bool CStore::createUserPath() {
  return GuardStep(__func__, Error::None, ObjectFolder::CreateLayout);
}

std::shared_ptr<const CertInStore> CStore::getAllCertsFromStore(const std::wstring& store,
                                                                const CertInStore* earlier) {
  const AutoLogger trace(__func__);
  return ListFolder(ObjectFolder::kCerts, store, earlier);
}

std::shared_ptr<const CrlsInStore> CStore::getAllCRLFromStore(const std::wstring& store,
                                                              const CrlsInStore* earlier) {
  const AutoLogger trace(__func__);
  return ListFolder(ObjectFolder::kCrls, store, earlier);
}

bool CStore::installCertToStore(const ParsedCert& cert, const std::wstring& store) {
  return GuardStep(__func__, Error::None,
                   [&] { return InstallFile(ObjectFolder::kCerts, store, cert.Der(), CopiesOf(cert)); });
}

bool CStore::installCRLToStore(const ParsedCrl& crl, const std::wstring& store) {
  return GuardStep(__func__, Error::None,
                   [&] { return InstallFile(ObjectFolder::kCrls, store, crl.Der(), SeriesOf(crl)); });
}

// Uses the same match as the install, so the files that go are those which installing `cert` would
// replace.
bool CStore::deleteCertificateFromStore(const std::wstring& store, const ParsedCert& cert) {
  return GuardStep(__func__, Error::None,
                   [&] { return DeleteFiles(ObjectFolder::kCerts, store, CopiesOf(cert)); });
}

// Goes by series, not by content: a stored CRL with other dates or entries is deleted too if it
// agrees in issuer, authority key, scope and kind. A `crl` that names no authority key matches
// nothing.
bool CStore::deleteCrlFromStore(const std::wstring& store, const ParsedCrl& crl) {
  return GuardStep(__func__, Error::None,
                   [&] { return DeleteFiles(ObjectFolder::kCrls, store, SeriesOf(crl)); });
}

CertPtr CStore::GetSignerCertFromStore(const SignerIdentifier& signer) {
  const AutoLogger trace(__func__);
  return FindSigner(getAllCertsFromStore(kMyStore).get(), signer);
}

// Searches the CA store and then the root store, and the first CRL with the certificate's
// authority key identifier wins. A certificate without that identifier gets null at once.
CrlPtr CStore::getLocalCRLByCert(const ParsedCert& cert) {
  const AutoLogger trace(__func__);
  const std::optional<Bytes>& wanted = cert.AuthorityKeyId().value;
  if (!wanted) return nullptr;
  for (const wchar_t* store : {kCaStore, kRootStore}) {
    const auto crls = getAllCRLFromStore(store);
    // A store that cannot be listed ends the search, as does a malformed identifier below; a match
    // further on is then not looked for.
    if (!crls) return nullptr;
    for (const CrlPtr& crl : crls->items) {
      if (crl->AuthorityKeyId().malformed) return nullptr;
      // `wanted` holds a value here, so a CRL without an identifier cannot compare equal.
      if (crl->AuthorityKeyId().value == wanted) return crl;
    }
  }
  return nullptr;
}

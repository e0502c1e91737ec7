// Opening, searching and changing the system stores.
#include "platform/csp/CallerName.h"
#include "platform/csp/certificates/Contexts.h"
#include "platform/csp/providers/Provider.h"

using namespace csp;

namespace {

/// The first object behind `previous`, which is freed, that `isWanted`. One enumeration sees one listing.
template <class Object, class Predicate>
const Object* FindNext(HCERTSTORE store, const Object* previous, Predicate isWanted) {
  // Takes ownership at once, so `previous` is freed on every return, even for a null store or when
  // nothing more matches. It lives until the function ends, so its origin, and a `wanted` that
  // points into it, can still be read during the search.
  const std::unique_ptr<const Object> consumed(previous);
  if (!store) return nullptr;
  // The first call lists the store. Later calls take the listing from `previous`, so objects added
  // or removed meanwhile do not shift the indexes. A `previous` that carries no listing ends the
  // search.
  const auto listing =
      previous ? previous->origin.listing
               : std::make_shared<const Listing>(Listing{*store, store->ForReading().List(Object::kKind)});
  if (!listing) return nullptr;
  // An object found at index 2 makes the next search start at 3. Entries that give no object are
  // passed over like unwanted ones and do not end the enumeration.
  for (size_t index = previous ? previous->origin.index + 1 : 0; index < listing->entries.size(); ++index) {
    auto object = Object::Create(listing->entries[index]);
    if (!object || !isWanted(*object)) continue;
    // The origin lets the next call resume here and tells `Delete` which store the object came
    // from. It shares ownership of the listing, which therefore lives as long as any object found
    // in it.
    object->origin = {listing, index};
    return object.release();
  }
  return nullptr;
}

template <class Object>
bool Add(HCERTSTORE store, const Object& object, ByteView property, uint32_t disposition) {
  // Both a store that gives no folder for writing and a disposition other than replacing answer
  // false before anything is put.
  const StoreFolder* folder = store ? store->ForWriting() : nullptr;
  return folder && disposition == CERT_STORE_ADD_REPLACE_EXISTING &&
         folder->Put(Object::kKind, object.Identity(), object.Encoded, property);
}

template <class Object>
bool Delete(const Object* object) {
  // The object is freed whether or not the removal succeeds, so the caller must not touch it
  // afterwards.
  const std::unique_ptr<const Object> consumed(object);
  if (!object || !object->origin.listing) return false;
  // The caller names no store: the object is removed from the one it was listed from. An object
  // without a listing was refused above.
  const StoreFolder* folder = object->origin.listing->store.ForWriting();
  return folder && folder->Remove(Object::kKind, object->Identity(), object->Encoded);
}

bool Matches(const CERT_CONTEXT& certificate, uint32_t findType, const void* wanted) {
  const CERT_INFO& info = *certificate.pCertInfo;
  // The cases below dereference `wanted`, so null must be settled first. It fits a search for
  // anything and no other.
  if (!wanted) return findType == CERT_FIND_ANY;
  switch (findType) {
    case CERT_FIND_PUBLIC_KEY:
      // Compares the bits of the key alone, not its algorithm or parameters.
      return SameBytes(info.SubjectPublicKeyInfo.PublicKey.bytes,
                       static_cast<const CERT_PUBLIC_KEY_INFO*>(wanted)->PublicKey.bytes);
    case CERT_FIND_SUBJECT_CERT: {
      const auto& other = *static_cast<const CERT_INFO*>(wanted);
      // The issuer and serial number together identify a certificate. The other fields of `wanted`
      // are not read.
      return SameBytes(info.Issuer, other.Issuer) && SameBytes(info.SerialNumber, other.SerialNumber);
    }
    case CERT_FIND_EXISTING:
      return SameBytes(certificate.Encoded, static_cast<PCCERT_CONTEXT>(wanted)->Encoded);
    default:
      // A search for anything ignores a `wanted` that was given all the same. An unknown type
      // matches nothing, so the caller sees an empty result.
      return findType == CERT_FIND_ANY;
  }
}

bool IsSignedBy(const SignedFrame& frame, const CERT_INFO& issuer) {
  // A signature must fill whole bytes. One with unused bits is refused before any verification.
  return frame.signature.cUnusedBits == 0 &&
         VerifySignedData(issuer.SubjectPublicKeyInfo, frame.signatureOid.c_str(), frame.signedPart,
                          frame.signature.bytes);
}

}  // namespace

HCERTSTORE CertOpenStore(uint32_t flags, const wchar_t* name) {
  // With the read-only flag masked out, the rest must equal one location exactly, so any further
  // flag makes the call fail.
  const uint32_t place = flags & ~CERT_STORE_READONLY_FLAG;
  if (place != CERT_SYSTEM_STORE_CURRENT_USER && place != CERT_SYSTEM_STORE_LOCAL_MACHINE) return nullptr;
  const Location location = place == CERT_SYSTEM_STORE_CURRENT_USER ? Location::User : Location::Machine;
  auto folder = StoreFolder::Open(location, CallerName(name));
  // The caller owns the handle and gives it back through `CertCloseStore`.
  return folder ? new OpenStore(std::move(*folder), flags & CERT_STORE_READONLY_FLAG) : nullptr;
}

void CertCloseStore(HCERTSTORE store) {
  delete store;
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous) {
  return CertFindCertificateInStore(store, CERT_FIND_ANY, nullptr, previous);
}

PCCRL_CONTEXT CertEnumCRLsInStore(HCERTSTORE store, PCCRL_CONTEXT previous) {
  return FindNext(store, ObjectOf(previous), [](const CRL_CONTEXT&) { return true; });
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t findType, const void* wanted,
                                          PCCERT_CONTEXT previous) {
  return FindNext(store, ObjectOf(previous),
                  [&](const CERT_CONTEXT& certificate) { return Matches(certificate, findType, wanted); });
}

PCCRL_CONTEXT CertFindCRLInStore(HCERTSTORE store, uint32_t findType, const void* wanted,
                                 PCCRL_CONTEXT previous) {
  // An existing CRL is the one thing that can be searched for. Other types, or a null `wanted`,
  // find nothing, but `previous` is freed all the same.
  return FindNext(store, ObjectOf(previous), [&](const CRL_CONTEXT& crl) {
    return findType == CRL_FIND_EXISTING && wanted &&
           SameBytes(crl.Encoded, static_cast<PCCRL_CONTEXT>(wanted)->Encoded);
  });
}

PCCRL_CONTEXT CertGetCRLFromStore(HCERTSTORE store, PCCERT_CONTEXT issuer, PCCRL_CONTEXT previous,
                                  uint32_t* flags) {
  return FindNext(store, ObjectOf(previous), [&](const CrlContext& crl) {
    if (!issuer || !SameBytes(crl.parts.issuer, issuer->pCertInfo->Subject)) return false;
    // The flag is both request and answer. It is cleared when the signature verifies and stays set
    // when it does not, and the CRL is returned in either case, so the caller has to look at it.
    // Once cleared, it must be set again before the next call if that CRL is to be checked too.
    if (flags && (*flags & CERT_STORE_SIGNATURE_FLAG) && IsSignedBy(crl.parts.frame, *issuer->pCertInfo)) {
      *flags &= ~CERT_STORE_SIGNATURE_FLAG;
    }
    return true;
  });
}

bool CertAddCertificateContextToStore(HCERTSTORE store, PCCERT_CONTEXT certificate, uint32_t disposition) {
  return certificate && Add(store, *ObjectOf(certificate), ObjectOf(certificate)->property, disposition);
}

bool CertAddCRLContextToStore(HCERTSTORE store, PCCRL_CONTEXT crl, uint32_t disposition) {
  // A CRL is stored with an empty property, whereas a certificate takes its own along.
  return crl && Add(store, *ObjectOf(crl), {}, disposition);
}

bool CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate) {
  return Delete(ObjectOf(certificate));
}

bool CertDeleteCRLFromStore(PCCRL_CONTEXT crl) {
  return Delete(ObjectOf(crl));
}

/*
 * Offers the store changes as C functions with int results. A call that takes DER runs its body
 * under GuardExport: it first checks its arguments, then decodes the bytes, and hands the parsed
 * certificate or CRL to Common, which picks the back end and resets the process cache. Nothing
 * reaches a store until decoding has succeeded. The two switches change process-wide state instead
 * and return nothing.
 */
#include "crypto/stores/StoreList.h"
#include "crypto/stores/StoreSwitches.h"
#include "runtime/ExportGuard.h"
#include "zorv/stores.h"

void SetLocalStoreFlag(int32_t useDirectoryStore) {
  UseDirectoryStore(useDirectoryStore != 0);
}

void InhibitCachingCRL(bool inhibit) {
  TraceExport(__func__, [&] { InhibitCrlInstallation(inhibit); });
}

// The unnamed number has no effect. A zero length is not a bad argument here: it goes on to the
// decoder.
int InstallCertToStore(const uint8_t* der, uint32_t length, uint32_t, const wchar_t* storeName) {
  return GuardExport(__func__, Error::CertInstallFailed, [&] {
    Require(der && storeName, Error::BadArgument);
    const CertPtr cert = ParsedCert::ParseOrFail({der, length}, Error::BadCertificateData);
    Require(Common::InstallCertToStore(*cert, storeName));
  });
}

// Here the location counts: it is passed on and decides which system store is opened.
int InstallCertToStoreWithPrivateKeyRef(const uint8_t* der, uint32_t length, uint32_t location,
                                        const wchar_t* storeName) {
  return GuardExport(__func__, Error::None, [&] {
    Require(der && length && storeName, Error::BadArgument);
    const CertPtr cert = ParsedCert::ParseOrFail({der, length}, Error::BadCertificateData);
    Require(Common::InstallCertToStoreWithPrivateKeyRef(*cert, location, storeName),
            Error::CertKeyLinkFailed);
  });
}

int DeleteCertificate(uint32_t, const wchar_t* storeName, const uint8_t* der, uint32_t length) {
  return GuardExport(__func__, Error::None, [&] {
    Require(der && length && storeName, Error::BadArgument);
    const CertPtr cert = ParsedCert::ParseOrFail({der, length}, Error::BadCertificateData);
    Require(Common::DeleteCertificateFromStore(*cert, storeName), Error::CertFromStoreFailed);
  });
}

int InstallCrlToStore(const uint8_t* der, uint32_t length, uint32_t, const wchar_t* storeName) {
  return GuardExport(__func__, Error::CrlInstallFailed, [&] {
    Require(der && length && storeName, Error::BadArgument);
    const CrlPtr crl = ParsedCrl::ParseOrFail({der, length}, Error::BadCrlData);
    Require(Common::InstallCRLToStore(*crl, storeName));
  });
}

// Needs no guard of its own, since InstallCrlToStore has one.
int InstallCRLToStore(const uint8_t* der, uint32_t length) {
  return InstallCrlToStore(der, length, 0, kCaStore);
}

int DeleteCrl(uint32_t, const wchar_t* storeName, const uint8_t* der, uint32_t length) {
  return GuardExport(__func__, Error::None, [&] {
    Require(der && length && storeName, Error::BadArgument);
    const CrlPtr crl = ParsedCrl::ParseOrFail({der, length}, Error::BadCrlData);
    // With the system stores, false also stands for a copy that was found but could not be
    // deleted.
    Require(Common::DeleteCRLFromStore(storeName, *crl), Error::CrlNotFound);
  });
}

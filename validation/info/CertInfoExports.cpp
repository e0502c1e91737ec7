/*
 * Exports certificate descriptions through a C interface, from one encoded certificate or from a
 * whole store, and looks up names of OIDs. Records made by FormatCertificateInfoStruct leave
 * through the out parameters and belong to the caller from then on; a single one goes back through
 * FreeCertExtInfo.
 */
#include "crypto/stores/StoreList.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Zorv_base64.h"
#include "validation/info/ExtendedCertInfo.h"
#include "zorv/stores.h"

int GetCertificateExtendedInfo(const uint8_t* data, uint32_t length, CertificateExtendedInfo** info) {
  return GuardExport(__func__, Error::CertInfoFailed, [&] {
    Require(data && length && info, Error::BadArgument);
    const DerInput der({data, length});
    // Parsing and formatting both come before the write to `*info`, so when either fails this
    // lambda has not touched the caller's pointer.
    const CertPtr cert = ParsedCert::ParseOrFail(der.View(), Error::BadCertificateData);
    *info = CertificateParsing::FormatCertificateInfoStruct(*cert).release();
  });
}

int GetCertInfosFromStore(uint32_t, const wchar_t* storeName, CertificateExtendedInfo*** infos,
                          uint32_t* count) {
  return GuardExport(__func__, Error::CertListFailed, [&] {
    Require(storeName && infos && count, Error::BadArgument);
    const auto store = Common::GetAllCertificatesFromStore(storeName, /*refresh=*/true);
    Require(store);
    HandOutRecords(*infos, *count, store->items, [](const CertPtr& cert) {
      return CertificateParsing::FormatCertificateInfoStruct(*cert);
    });
  });
}

void FreeCertExtInfo(CertificateExtendedInfo** info) {
  FreeExport(__func__, info);
}

const wchar_t* GetNameByOID(const char* oid) {
  // Stays null for a null `oid`, as the result is a pointer and there is no error code to return.
  const wchar_t* name = nullptr;
  TraceExport(__func__, [&] {
    const IsolatedErrors isolated;
    if (oid) name = Common::GetNameByOID(oid);
  });
  return name;
}

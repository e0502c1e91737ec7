/*
 * Gives callers the descriptions of CRLs, either of a whole named store or of one DER encoding.
 * Both getters check their arguments first, inside GuardExport, and write the caller's outputs
 * only after the reading or parsing has succeeded.
 */
#include "crypto/stores/StoreList.h"
#include "runtime/ExportGuard.h"
#include "validation/crl/CrlInfo.h"

int GetCRLInfosFromStore(const wchar_t* storeName, CRLInfo*** infos, uint32_t* count) {
  return GuardExport(__func__, Error::CrlInfoFailed, [&] {
    Require(storeName && infos && count, Error::BadArgument);
    const auto store = Common::GetAllCRLFromStore(storeName, /*refresh=*/true);
    Require(store);
    HandOutCrlInfos(store->items, *infos, *count);
  });
}

int GetCRLInfosByCRLData(const uint8_t* der, uint32_t length, CRLInfo** info) {
  return GuardExport(__func__, Error::CrlInfoFailed, [&] {
    // A zero length is refused here as a bad argument, before the parser could report
    // Error::BadCrlData.
    Require(der && length && info, Error::BadArgument);
    *info = FormatCRLInfoStruct(*ParsedCrl::ParseOrFail({der, length}, Error::BadCrlData)).release();
  });
}

void FreeCRLInfo(CRLInfo** info) {
  FreeExport(__func__, info);
}

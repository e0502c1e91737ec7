/*
 * Builds a one-bit PKIFailureInfo and releases a copy of it to the caller as a record.
 */
#include "runtime/ExportGuard.h"
#include "services/StatusInfo.h"

PKIFailureBits* SetPKIFailureInfo(int32_t bit) {
  BlockPtr<PKIFailureBits> record;
  TraceExport(__func__, [&] {
    Require(IsFailureBit(bit));
    const auto bits = AsnObject<PKIFailureInfo_t>::Create();
    SetBit(*bits, bit);
    BlockPtr<PKIFailureBits> filled(AllocateZeroed<PKIFailureBits>());
    *filled = {CopyBytes(BytesOf(*bits)), bits->size, bits->bits_unused};
    // Moved last, so `record` stays null if a step raises.
    record = std::move(filled);
  });
  return record.release();
}

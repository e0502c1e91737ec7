// What the exports of the streamed families in this folder share.
#pragma once

#include "messages/sign/CreateEDS.h"
#include "runtime/ExportGuard.h"
#include "runtime/ThreadSlot.h"

using SigningSlot = ThreadSlot<CreateEDS, tlsCreateEDSClassIndex>;

/// Hands out what `writer` has collected in memory, if anything.
inline void HandOutDataResult(MsgConvertContext& writer, uint8_t*& out, uint32_t& outLen) {
  HandOutIfAny(writer.GetDataResult(), out, outLen);
  writer.CrearDataResult();
}

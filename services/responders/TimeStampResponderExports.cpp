#include "runtime/ExportGuard.h"
#include "services/responders/TimeStampResponse.h"

int CreateTimeStampResp(const uint8_t* request, uint32_t requestLen, const TspServerParams* params,
                        uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::None, [&] {
    Require(out && outLen, Error::BadArgument);
    TimeStampResponse response;
    const bool granted = response.CreateTimeStampResp({request, request ? requestLen : 0}, params);
    HandOut(response.GetTSRespData(), *out, *outLen);
    return granted ? 1 : 0;
  });
}

#include "runtime/ExportGuard.h"
#include "services/responders/TimeStampResponse.h"

int CreateTimeStampResp(const uint8_t* request, uint32_t requestLen, const TspServerParams* params,
                        uint8_t** out, uint32_t* outLen) {
  // A rejection is a failure: its reasons stay in the record as well as in the response.
  return GuardExport(__func__, {.failureResultKeepsRecord = true}, [&] {
    Require(out && outLen, Error::BadArgument);
    TimeStampResponse response;
    const bool granted = response.CreateTimeStampResp({request, request ? requestLen : 0}, params);
    HandOut(response.GetTSRespData(), *out, *outLen);
    return granted ? 1 : 0;
  });
}

/*
 * Offers callers the client side of DVCS: making requests, hashing their data, parsing answers and
 * checking that an answer belongs to a request or to some data. Apart from the function that frees
 * a record, the exports run inside GuardExport, check their pointers before use and leave the work
 * to DVCRequest, DVCResponseParsing or the correspondence checks.
 */
#include "runtime/ExportGuard.h"
#include "services/dvcs/client/Correspondence.h"
#include "services/dvcs/client/DVCRequest.h"
#include "services/dvcs/client/DVCResponseParser.h"

int CreateDVCSRequest(const Zorv_DVCSRequestInfo* info, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsRequestCreateFailed, [&] {
    // Only the output pointers are checked here; the DVCRequest constructor checks `info` itself.
    Require(out && outLen, Error::BadArgument);
    HandOut(EncodeOrFail(*DVCRequest(info).CreateDVCRequest()), *out, *outLen);
  });
}

int GetDVCSRequestHashValue(const Zorv_DVCSRequestInfo* request, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::None, [&] {
    Require(out && outLen, Error::BadArgument);
    HandOut(DVCRequest(request).CalcRequestHash(), *out, *outLen);
  });
}

int ParseDVCResponse(const uint8_t* data, uint32_t dataLen, DVCSResponseInfoStruct** info) {
  return GuardExport(__func__, Error::DvcsResponseParseFailed, [&] {
    Require(data && dataLen != 0 && info, Error::BadArgument);
    *info = DVCResponseParsing::StartParsing({data, dataLen}).release();
  });
}

void FreeDVCSResponseInfoStruct(DVCSResponseInfoStruct** info) {
  FreeExport(__func__, info);
}

int CheckDVCIntegrity(const uint8_t* request, uint32_t requestLen, const uint8_t* response,
                      uint32_t responseLen) {
  return GuardExport(__func__, Error::DvcsIntegrityCheckFailed, [&] {
    Require(request && requestLen != 0 && response && responseLen != 0, Error::BadArgument);
    const auto answer = DecodeOrFail<DVCSResponse>({response, responseLen});
    // An error notice has no dvCertInfo, so the alternative must be settled before that member is
    // read.
    Require(answer->present == DVCSResponse_PR_dvCertInfo);
    Require(IsAnswerTo(*DecodeFittingRequest({request, requestLen}), answer->choice.dvCertInfo),
            Error::DvcsResponseMismatch);
  });
}

int CheckCorrespondDataDVC(const DVCSDataInfo* data, const uint8_t* response, uint32_t responseLen,
                           bool* corresponds) {
  return GuardExport(__func__, Error::None, [&] {
    // Cleared before the other arguments are checked, so a failed call leaves false behind and not
    // the caller's old value.
    if (corresponds) *corresponds = false;
    Require(response && responseLen != 0 && corresponds, Error::BadArgument);
    *corresponds = IsAnswerAbout(data, {response, responseLen});
  });
}

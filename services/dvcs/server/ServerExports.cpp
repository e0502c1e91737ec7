/*
 * Exposes the server's operations as plain functions that return an int and take raw pointers.
 * Each creating function follows one path inside GuardExport: check the arguments, wrap the
 * caller's memory in views, decode or compute, and hand the result out through the output
 * parameters. The caller's request or response is not modified, as changes are made to a decoded
 * object that is then encoded anew.
 */
#include <string>
#include <vector>

#include "base/Oids.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Text.h"
#include "runtime/text/Zorv_base64.h"
#include "services/StatusInfo.h"
#include "services/dvcs/OtherNames.h"
#include "services/dvcs/server/AnalyseRequestData.h"
#include "services/dvcs/server/DVCResponse.h"

namespace {

// The views borrow the caller's memory, so the items must stay alive until the merge is done. One
// item without data fails the whole call.
std::vector<ByteView> CallerAnswers(DVCSResponseItem* const* items, uint32_t count) {
  std::vector<ByteView> answers;
  for (const DVCSResponseItem& item : CallerRecords(items, count)) {
    Require(item.der, Error::BadArgument);
    answers.emplace_back(item.der, item.len);
  }
  return answers;
}

}  // namespace

int GetDVCSRequestInfo(const uint8_t* request, uint32_t len, const char* hashOid,
                       Zorv_DVCSRequestInfo** info) {
  return GuardExport(__func__, Error::DvcsRequestInfoFailed, [&] {
    // The outputs are checked along with the inputs, before any work is done. The description is
    // released to the caller, who gives it back through FreeDVCSRequestInfo.
    Require(request && len != 0 && hashOid && info, Error::BadArgument);
    *info = DescribeRequest(*DecodeFittingRequest({request, len}), hashOid).release();
  });
}

void FreeDVCSRequestInfo(Zorv_DVCSRequestInfo** info) {
  FreeExport(__func__, info);
}

int GetSubDVCSReq(const uint8_t* request, uint32_t len, uint32_t index, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsSubRequestFailed, [&] {
    Require(request && len != 0 && out && outLen, Error::BadArgument);
    const AsnObject<DVCSRequest> decoded = DecodeFittingRequest({request, len});
    // Cuts the decoded request down in place to what `index` selects; the encoding handed out is
    // that of the reduced object.
    ReduceRequest(*decoded, index);
    HandOut(EncodeOrFail(*decoded), *out, *outLen);
  });
}

int DeleteDVCReqUserInfo(const uint8_t* request, uint32_t len, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsUserInfoDeleteFailed, [&] {
    Require(request && len != 0 && out && outLen, Error::BadArgument);
    // Uses DecodeDVCSRequest, where the two functions above that read a request use
    // DecodeFittingRequest.
    const AsnObject<DVCSRequest> decoded = DecodeDVCSRequest({request, len});
    // Both types are removed from the requester's names only; the rest of the request is encoded
    // again as it was decoded.
    for (const char* type : {oid::kCommonName, oid::kUserPassword})
      RemoveOtherNames(decoded->requestInformation.requester, type);
    HandOut(EncodeOrFail(*decoded), *out, *outLen);
  });
}

int GetSignedAlgsBySignData(const uint8_t* data, uint32_t len, uint32_t* count, char*** algorithms) {
  return GuardExport(__func__, Error::SignatureAlgorithmsFailed, [&] {
    Require(data && len != 0 && count && algorithms, Error::BadArgument);
    // Kept as a named object because the view taken from it must stay valid while the algorithms
    // are read.
    const DerInput message({data, len});
    // Each identifier is copied into a block of its own, since the strings are gone when the call
    // returns.
    HandOutRecords(*algorithms, *count, SignatureAlgorithmsOf(message.View()),
                   [](const std::string& oid) { return BlockPtr<char>(CopyText(oid)); });
  });
}

int CreateDVCSResponse(const uint8_t* request, uint32_t len, const uint8_t* serial, uint32_t serialLen,
                       const wchar_t* extraText, const wchar_t* hashOid, const wchar_t* tspAddress,
                       uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsResponseCreateFailed, [&] {
    // `serial` is not required here, unlike in MergeDVCSResponces, and neither is `tspAddress`.
    Require(request && len != 0 && hashOid && out && outLen && IsStatusText(extraText), Error::BadArgument);
    // A null serial is given length 0 whatever `serialLen` says, so null with length 8 becomes the
    // empty view that stands for 0.
    const ByteView number(serial, serial ? serialLen : 0);
    DVCResponse response({request, len}, {number, NarrowOid(hashOid), extraText, tspAddress});
    HandOut(response.CreateDVCSResponse(), *out, *outLen);
  });
}

int CreateDVCSErrorNotice(int32_t failInfo, const wchar_t* failText, const wchar_t* extraText,
                          const wchar_t* transactionId, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsResponseCreateFailed, [&] {
    Require(out && outLen && IsStatusText(failText) && IsStatusText(extraText), Error::BadArgument);
    // A number that is no failure bit does not fail the call; the notice then reports a system
    // failure.
    const auto reason = IsFailureBit(failInfo) ? e_PKIFailureInfo(failInfo) : PKIFailureInfo_systemFailure;
    AsnObject<GeneralName> transaction;
    // Without an identifier the object stays empty, and get() passes null on, which leaves the
    // identifier out of the notice.
    if (transactionId) {
      transaction = AsnObject<GeneralName>::Create();
      SetTransactionId(*transaction, transactionId);
    }
    HandOut(DVCResponse::CreateDVCSErrorNotice({reason, failText}, extraText, transaction.get()), *out,
            *outLen);
  });
}

int MergeDVCSResponces(const uint8_t* request, uint32_t len, uint32_t mergeCount,
                       DVCSResponseItem* const* mergeItems, const uint8_t* serial, uint32_t serialLen,
                       const wchar_t* hashOid, const wchar_t* tspAddress, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsMergeFailed, [&] {
    Require(request && len != 0 && serial && serialLen != 0 && hashOid && out && outLen, Error::BadArgument);
    // The null is the extra text, which this function has no parameter for. The serial and the
    // address are only borrowed, which suffices because `response` does not outlive the call.
    DVCResponse response({request, len}, {{serial, serialLen}, NarrowOid(hashOid), nullptr, tspAddress});
    HandOut(response.MergeDVCSResponces(CallerAnswers(mergeItems, mergeCount)), *out, *outLen);
  });
}

int ChangeDVCSerial(const uint8_t* response, uint32_t len, const uint8_t* serial, uint32_t serialLen,
                    uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsSerialChangeFailed, [&] {
    Require(response && len != 0 && serial && serialLen != 0 && out && outLen, Error::BadArgument);
    const auto decoded = DecodeOrFail<DVCSResponse>({response, len});
    // An error notice has no serial number to replace, so it is handed out with its content
    // unchanged and the call still succeeds.
    if (decoded->present == DVCSResponse_PR_dvCertInfo)
      SetBytes(decoded->choice.dvCertInfo.serialNumber, {serial, serialLen});
    HandOut(EncodeOrFail(*decoded), *out, *outLen);
  });
}

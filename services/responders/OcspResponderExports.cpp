/*
 * The C entry points of an OCSP responder: parsing a request, computing a CA's reference hashes
 * and making the answer. The first two give a record or fail. The third can fail and still hand
 * out an answer, so its caller must look at the output as well as the result.
 */
#include "runtime/ExportGuard.h"
#include "services/responders/OcspRequestInfo.h"
#include "services/responders/OcspResponse.h"

int ParseOcspRequest(const uint8_t* data, uint32_t dataLen, OcspRequestInfoStruct** info) {
  return GuardExport(__func__, Error::OcspRequestParseFailed, [&] {
    // Cleared before the checks, so that no failure leaves the caller with an old pointer to free.
    if (info) *info = nullptr;
    Require(data && dataLen != 0 && info, Error::BadArgument);
    *info = FormatOcspRequestInfo({data, dataLen}).release();
  });
}

int GetCertReference(const uint8_t* certDer, uint32_t certLen, const char* hashOid,
                     CertReferenceInfo** reference) {
  return GuardExport(__func__, Error::None, [&] {
    if (reference) *reference = nullptr;
    Require(certDer && certLen != 0 && hashOid && reference, Error::BadArgument);
    *reference = FormatCertReference({certDer, certLen}, hashOid).release();
  });
}

void FreeOcspRequestInfo(OcspRequestInfoStruct** info) {
  FreeExport(__func__, info);
}

void FreeCertReferenceInfo(CertReferenceInfo** reference) {
  FreeExport(__func__, reference);
}

int CreateOcspResponse(int32_t responseStatus, const OcspResponderInfo* responder,
                       const OcspCertStatusList* statuses, uint8_t** out, uint32_t* outLen) {
  // A failure is answered with internalError, and its reasons stay in the record.
  const ExportProtocol protocol{.failure = Error::OcspResponseCreateFailed, .failureResultKeepsRecord = true};
  return GuardExport(__func__, protocol, [&] {
    Require(out && outLen, Error::BadArgument);
    // An answer that nobody could read would be worse than none.
    RequireDefinedValues(responseStatus, statuses);
    Bytes answer;
    // A failure inside this step ends only the step, while one outside it ends the call without an
    // answer. An undefined certificate status therefore yields internalError and the result 0, but
    // response status 4 is refused above and yields nothing.
    const bool made = GuardStep("GetOCSPRespData", Error::OcspResponseCreateFailed, [&] {
      Require(responder && statuses, Error::BadArgument);
      answer = OCSPResponseClass(*responder, *statuses).CreateOcspResp(responseStatus);
    });
    if (!made) answer = OCSPResponseClass::CreateRefusal(OCSPResponseStatus_internalError);
    HandOut(answer, *out, *outLen);
    return made ? 1 : 0;
  });
}

/*
 * Translates the first single response of an OCSP answer into the public records, and frees them.
 * FormatOCSPInfoStruct describes the answer as a whole and attaches the record from
 * FormateOCSPCertStatus. What an answer lacks is left as MakeRecord made it, so readers must allow
 * for a missing responder name, status or certificate.
 */
#include "validation/ocsp/OcspInfo.h"

#include "certdata/Common.h"
#include "runtime/time/Zorv_time.h"
#include "validation/ocsp/ParsedOcsp.h"

void FreeResourse(OCSPInfo& info) {
  FreeRecord(info.responderName, info.certStatus);
  FreeAndClear(info.serial, info.responderCertDer);
}

void FreeResourse(OcspCertStatus& status) {
  FreeAndClear(status.revokedInfo);
}

RecordPtr<OcspCertStatus> FormateOCSPCertStatus(const ParsedOcsp& answer) {
  auto record = MakeRecord<OcspCertStatus>();
  if (!answer.FirstResponse()) return record;
  const CertStatus& status = answer.FirstResponse()->certStatus;
  // Whatever is neither good nor revoked is reported as unknown, without a revocation record.
  if (status.present != CertStatus_PR_revoked) {
    record->certStatus = status.present == CertStatus_PR_good ? ZORV_OCSP_GOOD : ZORV_OCSP_UNKNOWN;
    return record;
  }
  record->certStatus = ZORV_OCSP_REVOKED;
  // Attached to the record before it is filled, so the record's owner frees it if the conversion
  // raises.
  record->revokedInfo = AllocateZeroed<OcspRevokedInfo>();
  *record->revokedInfo = {Zorv_time::ConvertGeneralizedTimeToFileTime(status.choice.revoked.revocationTime),
                          answer.GetRevokeStatus()};
  return record;
}

RecordPtr<OCSPInfo> FormatOCSPInfoStruct(const ParsedOcsp& answer) {
  const ResponseData& fields = answer.Fields();
  auto info = MakeRecord<OCSPInfo>();
  if (fields.version) info->version = static_cast<int32_t>(*fields.version);
  info->producedAt = Zorv_time::ConvertGeneralizedTimeToFileTime(fields.producedAt);
  // A responder that is identified by its key hash gets no name here.
  if (fields.responderID.present == ResponderID_PR_byName) {
    info->responderName = Common::FormatCertRDN(fields.responderID.choice.byName).release();
  }
  if (const SingleResponse* first = answer.FirstResponse()) {
    HandOut(BytesOf(first->certID.serialNumber), info->serial, info->serialLength);
    info->certStatus = FormateOCSPCertStatus(answer).release();
  }
  if (answer.FirstCert())
    HandOut(answer.FirstCert()->Der(), info->responderCertDer, info->responderCertDerLength);
  return info;
}

#include "services/dvcs/client/ResponseRecords.h"

#include <utility>

#include "messages/timestamp/TspManagment.h"
#include "services/StatusInfo.h"
#include "validation/crl/CrlInfo.h"
#include "validation/info/ExtendedCertInfo.h"
#include "validation/ocsp/OcspInfo.h"

namespace {

template <class Record>
void FreeAs(void*& info) {
  auto* record = static_cast<Record*>(std::exchange(info, nullptr));
  FreeRecord(record);
}

}  // namespace

void FreeResourse(DVCSTimeStruct& info) {
  FreeRecord(info.token);
}

void FreeResourse(DVCSReqInfoStruct& info) {
  FreeRecord(info.requestTime);
}

void FreeResourse(MessageImprintStruct& info) {
  FreeAndClear(info.hashOid, info.hash);
}

void FreeResourse(DVCSCertEtcTokenStruct& token) {
  switch (token.type) {
    case ZORV_DVCS_TOKEN_CERTIFICATE:
      return FreeAs<CertificateExtendedInfo>(token.info);
    case ZORV_DVCS_TOKEN_STATUS:
      return FreeAs<PKIStatusInfoStruct>(token.info);
    case ZORV_DVCS_TOKEN_TIME_STAMP:
      return FreeAs<TspInfoStruct>(token.info);
    case ZORV_DVCS_TOKEN_CRL:
      return FreeAs<CRLInfo>(token.info);
    case ZORV_DVCS_TOKEN_OCSP:
      return FreeAs<OCSPInfo>(token.info);
  }
}

void FreeResourse(DVCSTargetInfoStruct& info) {
  FreeRecord(info.target);
  FreeArray(info.chain, info.chainCount);
  FreeAndClear(info.checkTime, info.comment);
}

void FreeResourse(DVCSOkInfoStruct& info) {
  FreeRecord(info.reqInfo, info.imprint, info.responseTime, info.dvStatus);
  FreeAndClear(info.serial);
  FreeArray(info.targets, info.targetCount);
}

void FreeResourse(DVCSErrorInfoStruct& info) {
  FreeRecord(info.status);
  FreeAndClear(info.transactionId);
}

void FreeResourse(DVCSResponseInfoStruct& info) {
  FreeRecord(info.errorInfo, info.okInfo);
}

#include "services/dvcs/server/DVCResponse.h"

#include "base/Oids.h"
#include "crypto/CryptoApi.h"
#include "messages/timestamp/TspManagment.h"
#include "runtime/time/Zorv_time.h"
#include "services/StatusInfo.h"
#include "services/dvcs/OtherNames.h"
#include "services/dvcs/server/AnalyseRequestData.h"
#include "services/dvcs/server/AuthorityList.h"
#include "services/dvcs/server/CertificateCheck.h"
#include "services/dvcs/server/DocumentCheck.h"
#include "services/dvcs/server/MergedFindings.h"

namespace {

constexpr Refusal kUndecodable{PKIFailureInfo_badDataFormat, L"Ошибка декодирования запроса"};
constexpr Refusal kUnencodable{PKIFailureInfo_badDataFormat};
constexpr Refusal kBadRequest{PKIFailureInfo_badRequest};
constexpr Refusal kHashingFailed{PKIFailureInfo_systemFailure,
                                 L"Внутренняя ошибка сервера. Ошибка хэширования данных."};

constexpr uint8_t kZeroSerial[] = {0};

/// Whatever the thread's back end.
std::optional<Bytes> HashByCsp(std::string_view hashOid, ByteView data) {
  return API::CalculateHash(hashOid, data);
}

/// Gives the result of `work`, and turns its failure into a refusal.
template <class Work>
auto OrRefuse(const Refusal& refusal, Work&& work) {
  try {
    return work();
  } catch (const Failure&) {
    throw refusal;
  }
}

}  // namespace

Bytes DVCResponse::CreateDVCSResponse() {
  const AutoLogger trace("DVCResponse::CreateDVCSResponse");
  return Respond([this](DVCSCertInfo& answer) {
    switch (ReportedService(request_->requestInformation.service)) {
      case ZORV_DVCS_CPD:
        return CreateCPDResponse(answer);
      case ZORV_DVCS_VSD:
        return CreateVSDResponse(answer);
      case ZORV_DVCS_VPKC:
        return CreateVPKCResponse(answer);
      default:
        return CreateCCPDResponse(answer);
    }
  });
}

Bytes DVCResponse::MergeDVCSResponces(const std::vector<ByteView>& answers) {
  const AutoLogger trace("DVCResponse::MergeDVCSResponces");
  return Respond([&](DVCSCertInfo& answer) {
    const long service = request_->requestInformation.service;
    RefuseUnless(IsVsd(service) || service == ZORV_DVCS_VPKC, kBadRequest);
    // The merge covers all the data of the request, whatever its parts covered.
    RefuseUnless(CoversOnlyWhatIsChecked(request_->data), kBadRequest);
    MergeFindings(answers, OrRefuse(kBadRequest, [this] { return CountParts(*request_); })).MoveTo(answer);
    ComputeImprint(answer,
                   [](std::string_view oid, ByteView data) { return Common::CalculateHash(oid, data); });
  });
}

Bytes DVCResponse::Respond(const std::function<void(DVCSCertInfo&)>& certify) {
  try {
    ReadRequest();
    const auto response = AsnObject<DVCSResponse>::Create();
    response->present = DVCSResponse_PR_dvCertInfo;
    DVCSCertInfo& answer = response->choice.dvCertInfo;
    certify(answer);
    EchoRequest(answer);
    CreateDVCSTime(answer);
    SetBytes(answer.serialNumber, params_.serial.empty() ? ByteView(kZeroSerial) : params_.serial);
    return OrRefuse(kUnencodable, [&] { return EncodeOrFail(*response); });
  } catch (const Refusal& refusal) {
    return CreateDVCSErrorNotice(refusal, params_.extraText,
                                 request_ ? request_->transactionIdentifier : nullptr);
  }
}

void DVCResponse::ReadRequest() {
  request_ = OrRefuse(kUndecodable, [this] { return DecodeDVCSRequest(requestDer_); });
  RefuseUnless(DataFitsService(*request_), kBadRequest);
}

void DVCResponse::CreateCPDResponse(DVCSCertInfo& answer) const {
  ComputeImprint(answer, HashByCsp);
}

void DVCResponse::CreateVSDResponse(DVCSCertInfo& answer) {
  VerifyVsdData(*request_, params_.extraText).MoveTo(answer);
  ComputeImprint(answer, HashByCsp);
  DVCSRequestInformation& information = request_->requestInformation;
  if (information.service == ZORV_DVCS_VSD_AUTHORITY) UpdateRequesterInfo(information.requester);
  information.service = ZORV_DVCS_VSD;
}

void DVCResponse::CreateVPKCResponse(DVCSCertInfo& answer) const {
  VerifyVpkcData(request_->data.choice.certs, params_.extraText).MoveTo(answer);
  ComputeImprint(answer, HashByCsp);
}

void DVCResponse::CreateCCPDResponse(DVCSCertInfo& answer) const {
  const MessageImprint& imprint = request_->data.choice.messageImprint;
  RefuseUnless(!BytesOf(imprint.hashedMessage).empty(), kBadRequest);
  CopyInto(answer.messageImprint, imprint);
}

void DVCResponse::ComputeImprint(DVCSCertInfo& answer, const Digest& digest) const {
  const auto hash = [&](ByteView data) {
    std::optional<Bytes> value = digest(params_.hashOid, data);
    RefuseUnless(value.has_value(), kHashingFailed);
    return std::move(*value);
  };
  const Bytes value = OrRefuse(kUnencodable, [&] { return ImprintValue(request_->data, hash); });
  RefuseUnless(SetImprint(answer.messageImprint, params_.hashOid, value), kHashingFailed);
}

void DVCResponse::EchoRequest(DVCSCertInfo& answer) {
  std::swap(answer.dvReqInfo, request_->requestInformation);
  // An answer is signed, kept and shown to others.
  RemoveOtherNames(answer.dvReqInfo.requester, oid::kUserPassword);
}

void DVCResponse::CreateDVCSTime(DVCSCertInfo& answer) const {
  const MessageImprint& imprint = answer.messageImprint;
  DVCSTime& time = answer.responseTime;
  TspManagment stamp;
  if (params_.tspAddress &&
      stamp.CreateTimeStamp(params_.tspAddress, OidText(imprint.hashAlgorithm.algorithm),
                            BytesOf(imprint.hashedMessage))) {
    time.present = DVCSTime_PR_timeStampToken;
    MoveInto(time.choice.timeStampToken, stamp.GetToken());
  } else {
    time.present = DVCSTime_PR_genTime;
    MoveInto(time.choice.genTime, Zorv_time::SystemTimeAsGeneralizedTime());
  }
}

Bytes DVCResponse::CreateDVCSErrorNotice(const Refusal& refusal, const wchar_t* extraText,
                                         const GeneralName* transaction) {
  const auto response = AsnObject<DVCSResponse>::Create();
  response->present = DVCSResponse_PR_dvErrorNote;
  DVCSErrorNotice& notice = response->choice.dvErrorNote;
  Reject(notice.transactionStatus, refusal.reason);
  for (const wchar_t* text : {extraText, refusal.text}) {
    if (text) AppendStatusText(notice.transactionStatus, text);
  }
  AppendErrorMessages(notice.transactionStatus);
  if (transaction) CopyInto(notice.transactionIdentifier, *transaction);
  return EncodeOrFail(*response);
}

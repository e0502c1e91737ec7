#include "services/dvcs/client/Correspondence.h"

#include "messages/cms/SignedMessage.h"
#include "services/dvcs/DVCHash.h"
#include "services/dvcs/client/DVCRequest.h"
#include "services/dvcs/client/DVCResponseParser.h"

namespace {

/// The catalogue has no message for this code.
constexpr Error kAnswerIsErrorNotice{15019};

AsnObject<DVCSResponse> ResponseInside(ByteView signedResponse) {
  const AsnObject<SignedContent> message = DecodeSignedMessage(signedResponse);
  const auto* content = message->signedData.value.encapContentInfo.eContent;
  Require(content);
  return DecodeOrFail<DVCSResponse>(BytesOf(content->value));
}

AsnObject<DVCSRequest> RebuildRequest(const DVCSDataInfo* data, const DVCSRequestInformation& echoed) {
  Zorv_DVCSRequestInfo info{};
  info.service = DVCResponseParsing::ServiceOf(echoed);
  info.byHash = DVCResponseParsing::IsByHash(echoed);
  info.data = const_cast<DVCSDataInfo*>(data);
  return FailingWith(Error::DvcsRequestCreateFailed, [&] { return DVCRequest(&info).CreateDVCRequest(); });
}

/// Such a "document" is no signed message, but has the imprint of a request by hash, which may be granted.
bool PosesAsRequestByHash(const DVCSRequest& request) {
  return IsVsd(request.requestInformation.service) && request.data.present == DVCSData_PR_message &&
         TryDecode<DVCSMessageInfo>(BytesOf(request.data.choice.message));
}

bool CoversData(const DVCSRequest& request, const DVCSCertInfo& answer) {
  // Anyone can have the possession of a forged document certified, under the imprint of its validation.
  if (ReportedService(request.requestInformation.service) != ReportedService(answer.dvReqInfo.service))
    return false;
  if (PosesAsRequestByHash(request)) return false;
  const MessageImprint& imprint = answer.messageImprint;
  if (request.data.present == DVCSData_PR_messageImprint)
    return EncodeOrFail(request.data.choice.messageImprint) == EncodeOrFail(imprint);
  const HashFunction hash = DVCHash::With(OidText(imprint.hashAlgorithm.algorithm));
  return SameBytes(ImprintValue(request.data, hash), BytesOf(imprint.hashedMessage));
}

}  // namespace

bool IsAnswerTo(const DVCSRequest& request, const DVCSCertInfo& answer) {
  // No server grants such a request, whose data the answer would vouch for without having checked it.
  return CoversOnlyWhatIsChecked(request.data) && CoversData(request, answer);
}

bool IsAnswerAbout(const DVCSDataInfo* data, ByteView signedResponse) {
  const AsnObject<DVCSResponse> response = ResponseInside(signedResponse);
  Require(response->present == DVCSResponse_PR_dvCertInfo, kAnswerIsErrorNotice);
  const DVCSCertInfo& answer = response->choice.dvCertInfo;
  const AsnObject<DVCSRequest> request = RebuildRequest(data, answer.dvReqInfo);
  // Every imprint of a request made from the data is one of that data, whichever of them were checked.
  return GuardStep(__func__, Error::None, [&] { return CoversData(*request, answer); });
}

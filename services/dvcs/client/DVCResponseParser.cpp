/*
 * Turns an encoded DVCS response into the tree of records that callers read. StartParsing decodes
 * it and follows the alternative: certificate info goes through FormingDVCSOkInfo to the request,
 * imprint, status, times and targets, an error notice through FormingDVCSErrorInfo. Parts are
 * built as owned records and released into a field of their parent once complete, so if a later
 * part raises, the finished ones already belong to the parent. ServiceOf and IsByHash read the
 * echoed request information and also serve code that rebuilds a request from it.
 */
#include "services/dvcs/client/DVCResponseParser.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/ParsedCrl.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "messages/timestamp/TspManagment.h"
#include "runtime/text/Text.h"
#include "runtime/time/Zorv_time.h"
#include "services/StatusInfo.h"
#include "services/dvcs/OtherNames.h"
#include "validation/crl/CrlInfo.h"
#include "validation/info/ExtendedCertInfo.h"
#include "validation/ocsp/OcspInfo.h"
#include "validation/ocsp/ParsedOcsp.h"

namespace {

// The `type` of a record is the number of the alternative.
static_assert(int{DVCSResponse_PR_dvErrorNote} == ZORV_DVCS_ERROR_NOTICE);
// The parsers assign `present` to `type` without any mapping, so a shifted number has to stop the
// build.
static_assert(int{DVCSTime_PR_timeStampToken} == ZORV_DVCS_TIME_STAMP);
static_assert(int{DVCSCertEtcToken_PR_oscpresponse} == ZORV_DVCS_TOKEN_OCSP);

RecordPtr<TspInfoStruct> DescribeStamp(const ContentInfo& token) {
  return TspManagment(token).SetTspInfoStruct(nullptr);
}

RecordPtr<DVCSTimeStruct> ParseDVCSTime(const DVCSTime& time) {
  auto info = MakeRecord<DVCSTimeStruct>();
  info->type = time.present;
  // Whatever is not a genTime is read as a time-stamp token. The record thus has one of the two
  // filled, and `type` tells which.
  if (time.present == DVCSTime_PR_genTime) {
    info->genTime = Zorv_time::ConvertGeneralizedTimeToFileTime(time.choice.genTime);
  } else {
    info->token = DescribeStamp(time.choice.timeStampToken).release();
  }
  return info;
}

RecordPtr<DVCSReqInfoStruct> ParseDVCSRequestInfo(const DVCSRequestInformation& information) {
  auto info = MakeRecord<DVCSReqInfoStruct>();
  info->service = DVCResponseParsing::ServiceOf(information);
  info->byHash = DVCResponseParsing::IsByHash(information);
  // The request time is optional; without it the field is not filled.
  if (information.requestTime) info->requestTime = ParseDVCSTime(*information.requestTime).release();
  return info;
}

RecordPtr<MessageImprintStruct> PasreDVCSMessageImprint(const MessageImprint& imprint) {
  auto info = MakeRecord<MessageImprintStruct>();
  info->hashOid = Common::GetOIDByByObjectIdentifier(imprint.hashAlgorithm.algorithm);
  HandOut(BytesOf(imprint.hashedMessage), info->hash, info->hashLen);
  return info;
}

// The record's type depends on the alternative, hence the untyped pointer: a reader must go by the
// `type` stored beside it before casting. Null comes back for an alternative without a case here
// and for an OCSP response in which ParsedOcsp::Inside finds no answer.
void* NewTokenInfo(const DVCSCertEtcToken& token) {
  switch (token.present) {
    case DVCSCertEtcToken_PR_certificate:
      return CertificateParsing::FormatCertificateInfoStruct(*ParsedCert::From(token.choice.certificate))
          .release();
    case DVCSCertEtcToken_PR_pkistatus:
      return ParseDVCSPKIStatus(token.choice.pkistatus).release();
    case DVCSCertEtcToken_PR_assertion:
      return DescribeStamp(token.choice.assertion).release();
    case DVCSCertEtcToken_PR_crl:
      return FormatCRLInfoStruct(*ParsedCrl::From(token.choice.crl)).release();
    case DVCSCertEtcToken_PR_oscpresponse: {
      const OcspPtr answer = ParsedOcsp::Inside(token.choice.oscpresponse);
      return answer ? FormatOCSPInfoStruct(*answer).release() : nullptr;
    }
    default:
      return nullptr;
  }
}

RecordPtr<DVCSCertEtcTokenStruct> ParseDVCSCertEtcToken(const DVCSCertEtcToken& token) {
  auto info = MakeRecord<DVCSCertEtcTokenStruct>();
  // Set whether or not NewTokenInfo finds something to describe, so a known `type` does not
  // promise that `info` is non-null.
  info->type = token.present;
  info->info = NewTokenInfo(token);
  return info;
}

// Takes a comment or a check time from an extension into the target's record. Other identifiers,
// and values that do not decode, are passed over without an error, so they do not stop the rest of
// the answer from being parsed.
void ParseChainExtension(const Extension& extension, DVCSTargetInfoStruct& info) {
  const ByteView value = BytesOf(extension.extnValue);
  if (IsOid(extension.extnID, oid::kComment)) {
    const auto comment = TryDecode<IA5String_t>(value, asn_DEF_IA5String);
    if (!comment) return;
    // A repeated comment replaces the earlier one, whose memory would be lost if it were not freed
    // first.
    FreeAndClear(info.comment);
    info.comment = CopyTextOrNull(WidenName(kCodePage1252, BytesOf(*comment)));
  } else if (IsOid(extension.extnID, oid::kSigningTime)) {
    const auto time = TryDecode<UTCTime_t>(value, asn_DEF_UTCTime);
    if (!time) return;
    // A second signing time reuses the memory of the first, and the later value stays.
    if (!info.checkTime) info.checkTime = AllocateZeroed<FILETIME>();
    *info.checkTime = Zorv_time::ConvertUTCTimeToFileTime(*time);
  }
}

RecordPtr<DVCSTargetInfoStruct> ParseDVCSTargetEtcChain(const DVCSTargetEtcChain& chain) {
  auto info = MakeRecord<DVCSTargetInfoStruct>();
  info->target = ParseDVCSCertEtcToken(chain.target).release();
  // Extensions become fields of the target, while the other tokens are gathered as references, in
  // order and without copying. A chain of a CRL, an extension and an OCSP response therefore gives
  // a chainCount of 2.
  std::vector<std::reference_wrapper<const DVCSCertEtcToken>> evidence;
  for (const DVCSCertEtcToken& token : Items(chain.chain)) {
    if (token.present == DVCSCertEtcToken_PR_extension) {
      ParseChainExtension(token.choice.extension, *info);
    } else {
      evidence.emplace_back(token);
    }
  }
  FillRecords(info->chain, info->chainCount, evidence, ParseDVCSCertEtcToken);
  return info;
}

RecordPtr<DVCSOkInfoStruct> FormingDVCSOkInfo(const DVCSCertInfo& answer) {
  auto info = MakeRecord<DVCSOkInfoStruct>();
  info->reqInfo = ParseDVCSRequestInfo(answer.dvReqInfo).release();
  HandOut(BytesOf(answer.serialNumber), info->serial, info->serialLen);
  info->imprint = PasreDVCSMessageImprint(answer.messageImprint).release();
  // An answer may come without a status, so readers must test this field before they use it.
  if (answer.dvStatus) info->dvStatus = ParseDVCSPKIStatus(*answer.dvStatus).release();
  info->responseTime = ParseDVCSTime(answer.responseTime).release();
  FillRecords(info->targets, info->targetCount, Items(answer.certs), ParseDVCSTargetEtcChain);
  return info;
}

RecordPtr<DVCSErrorInfoStruct> FormingDVCSErrorInfo(const DVCSErrorNotice& notice) {
  auto info = MakeRecord<DVCSErrorInfoStruct>();
  info->status = ParseDVCSPKIStatus(notice.transactionStatus).release();
  // CopyOtherNameText gives null for an identifier that is not an otherName with text, so a null
  // transactionId does not prove that the notice had none.
  if (notice.transactionIdentifier) info->transactionId = CopyOtherNameText(*notice.transactionIdentifier);
  return info;
}

}  // namespace

RecordPtr<DVCSResponseInfoStruct> DVCResponseParsing::StartParsing(ByteView der) {
  const AutoLogger trace(__func__);
  const auto response = DecodeOrFail<DVCSResponse>(der);
  auto info = MakeRecord<DVCSResponseInfoStruct>();
  info->type = response->present;
  // Only the pointer that matches `type` is filled, okInfo or errorInfo.
  if (response->present == DVCSResponse_PR_dvCertInfo) {
    info->okInfo = FormingDVCSOkInfo(response->choice.dvCertInfo).release();
  } else {
    info->errorInfo = FormingDVCSErrorInfo(response->choice.dvErrorNote).release();
  }
  return info;
}

int32_t DVCResponseParsing::ServiceOf(const DVCSRequestInformation& information) {
  // Refuses a number beyond 32 bits, which would otherwise be cut to a different service:
  // 4294967297 would read as 1.
  Require(std::in_range<int32_t>(information.service), Error::DecodeFailed);
  return static_cast<int32_t>(information.service);
}

// Goes by the presence of an entry of this type and does not read its value. A requester list
// without such an entry gives false.
bool DVCResponseParsing::IsByHash(const DVCSRequestInformation& information) {
  return std::ranges::any_of(Items(information.requester),
                             [](const GeneralName& name) { return IsOtherName(name, oid::kDvcsByHash); });
}

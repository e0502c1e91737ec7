// The public descriptions of tokens and responses.
#include "certdata/Der.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/timestamp/TspProtocol.h"
#include "runtime/text/Text.h"

namespace {

// Outside the 0 to 255 that one byte of failInfo can give, so a record without failure bits can be
// told from one whose byte is 0.
constexpr int32_t kNoFailInfo = -1;

/// The members that TspInfoStruct and TspTstInfo share. The token must have a TSTInfo.
template <class Record>
void DescribeClaims(Record& record, const TspManagment& token) {
  const TSTInfo& info = *token.GetTSTInfo();
  record.version = static_cast<int32_t>(info.version);
  record.policyOid = CopyText(OidText(info.policy));
  // The serial number goes out as bytes because it may be longer than a built-in integer holds.
  HandOut(BytesOf(info.serialNumber), record.serial, record.serialLen);
  // A malformed time becomes a zero FILETIME here rather than a failure.
  record.genTime = token.GetTspTime().value_or(FILETIME{});
  record.accuracy = AccuracyInMicroseconds(info.accuracy);
}

template <class Record>
void DescribeAuthority(Record& record, const TspManagment& token) {
  if (token.GetTspCert()) HandOut(token.GetTspCertEncode(), record.tsaCert, record.tsaCertLen);
}

void DescribeStatus(TspStatusInfo& record, const PKIStatusInfo& info) {
  record.status = static_cast<int32_t>(info.status);
  record.failInfo = kNoFailInfo;
  if (IsGranted(info)) return;
  if (info.statusString) {
    FillArray(record.texts, record.textCount, Items(info.statusString),
              [](const UTF8String_t& text) { return CopyText(FromUtf8(AsText(BytesOf(text)))); });
  }
  // Only the first byte is kept, and bit 0 of a BIT STRING is its highest: badRequest, bit 2,
  // arrives as 0x20, which is 32.
  if (info.failInfo && info.failInfo->size > 0) record.failInfo = BytesOf(*info.failInfo).front();
}

void DescribeCheck(TspTokenCheckInfo& record, const TspManagment& token) {
  record.ok = token.CheckTspSignature({});
  if (!record.ok) {
    record.error = AllocateZeroed<ZorvErrorInfo>();
    ErrorRouting::TakeErrorInfo(*record.error);
  }
  // The certificate is described even when the check failed, so a caller can see whose token was
  // refused.
  DescribeAuthority(record, token);
}

void DescribeTstInfo(TspTstInfo& record, const TspManagment& token) {
  DescribeClaims(record, token);
  record.imprint = AllocateZeroed<TspImprintInfo>();
  record.imprint->hashOid = CopyText(token.GetTspHashOid());
  HandOut(BytesOf(token.GetTSTInfo()->messageImprint.hashedMessage), record.imprint->hash,
          record.imprint->hashLen);
}

}  // namespace

RecordPtr<TspInfoStruct> TspManagment::SetTspInfoStruct(const char* attrOid) const {
  if (!tstInfo_) return nullptr;
  auto record = MakeRecord<TspInfoStruct>();
  if (attrOid) record->attrOid = CopyText(attrOid);
  DescribeClaims(*record, *this);
  DescribeAuthority(*record, *this);
  record->signatureValid = CheckTspSignature({});
  record->carriesOwnProofs = IsTspAdvanced();
  return record;
}

RecordPtr<ParseTspResponseInfo> TspManagment::ParseTspResponse(ByteView der) {
  const auto response = DecodeOrFail<TimeStampResp>(der);
  auto record = MakeRecord<ParseTspResponseInfo>();
  record->status = AllocateZeroed<TspStatusInfo>();
  DescribeStatus(*record->status, response->status);
  // A refusal ends here with only status filled; tokenCheck and tstInfo stay unset, which
  // FreeResourse allows for.
  if (!IsGranted(response->status)) return record;

  Require(response->timeStampToken);
  const TspManagment token(*response->timeStampToken);
  // The constructor does not raise for a malformed token, so this is where one is caught, before
  // DescribeClaims dereferences the TSTInfo.
  Require(token.GetTSTInfo(), Error::DecodeFailed);
  // Each part is attached to the record before it is filled, so that FreeResourse can reach
  // whatever was allocated if a later step raises.
  record->tokenCheck = AllocateZeroed<TspTokenCheckInfo>();
  DescribeCheck(*record->tokenCheck, token);
  record->tstInfo = AllocateZeroed<TspTstInfo>();
  DescribeTstInfo(*record->tstInfo, token);
  return record;
}

void FreeResourse(TspInfoStruct& info) {
  FreeAndClear(info.attrOid, info.policyOid, info.serial, info.tsaCert);
}

void FreeResourse(ParseTspResponseInfo& info) {
  // Inner allocations go first, because the pointers to them lie in the parts that the last line
  // frees.
  if (info.status) FreeArray(info.status->texts, info.status->textCount);
  if (info.tokenCheck) {
    FreeAndClear(info.tokenCheck->tsaCert);
    FreeRecord(info.tokenCheck->error);
  }
  if (TspTstInfo* tstInfo = info.tstInfo) {
    if (tstInfo->imprint) FreeAndClear(tstInfo->imprint->hashOid, tstInfo->imprint->hash);
    FreeAndClear(tstInfo->imprint, tstInfo->policyOid, tstInfo->serial);
  }
  FreeAndClear(info.status, info.tokenCheck, info.tstInfo);
}

/*
 * Fills a PKIStatusInfo with texts and a failure reason, and turns one back into a record for
 * callers. Added texts go through AppendStatusText, so error messages meet the same UTF-8 check as
 * other texts.
 */
#include "services/StatusInfo.h"

#include <climits>
#include <utility>

#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

int32_t LowestFailureBit(const PKIFailureInfo_t* bits) {
  // An absent bit string counts as empty: the loop does not run and ZORV_NO_FAIL_INFO comes back.
  const size_t count = bits ? BytesOf(*bits).size() * CHAR_BIT : 0;
  // The record has room for one number, so the lowest set bit wins: with bits 2 and 5 set, the
  // result is 2.
  for (size_t number = 0; number < count; ++number) {
    if (HasBit(*bits, number)) return static_cast<int32_t>(number);
  }
  return ZORV_NO_FAIL_INFO;
}

}  // namespace

void AppendStatusText(PKIStatusInfo& status, std::wstring_view text) {
  SetBytes(AppendNew(Ensure(status.statusString)), AsBytes(NarrowName(StringType::Utf8, text)));
}

bool IsStatusText(const wchar_t* text) {
  return NarrowExactly(StringType::Utf8, TextOrEmpty(text)).has_value();
}

void QuoteErrorMessages(PKIStatusInfo& status) {
  const ErrorCodes codes = ErrorRouting::PeekCodes();
  // Walked from the back, because the newest code is last.
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    AppendStatusText(status, ErrorRouting::GetTreskErrorInfo(*code));
  }
}

void AppendErrorMessages(PKIStatusInfo& status) {
  for (const std::wstring& message : ErrorRouting::TakeMessages()) AppendStatusText(status, message);
}

void Reject(PKIStatusInfo& status, e_PKIFailureInfo reason) {
  status.status = PKIStatus_rejection;
  // Without this reset, an earlier reason would stay set beside the new one.
  ResetMember(status.failInfo);
  SetBit(Ensure(status.failInfo), reason);
}

RecordPtr<PKIStatusInfoStruct> ParseDVCSPKIStatus(const PKIStatusInfo& status) {
  // Cut to 32 bits, a large status could read as "granted".
  Require(std::in_range<int32_t>(status.status), Error::DecodeFailed);
  auto info = MakeRecord<PKIStatusInfoStruct>();
  info->status = static_cast<int32_t>(status.status);
  FillList(info->texts, info->textCount, Items(status.statusString),
           [](const UTF8String_t& text) { return CopyText(WidenName(kCodePageUtf8, BytesOf(text))); });
  info->failInfo = LowestFailureBit(status.failInfo);
  return info;
}

void FreeResourse(PKIStatusInfoStruct& info) {
  FreeArray(info.texts, info.textCount);
}

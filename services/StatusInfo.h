// Writing and describing the PKIStatusInfo with which the services answer.
#pragma once

#include <string_view>

#include "asn1/AsnObject.h"
#include "runtime/CallerMemory.h"
#include "zorv/status.h"

/// Whether PKIFailureInfo has a bit of this number.
constexpr bool IsFailureBit(int32_t number) {
  return number >= PKIFailureInfo_badAlg && number <= PKIFailureInfo_duplicateCertReq;
}

/// Raises with Error::BadArgument for text that a UTF8String cannot hold whole (an unpaired surrogate, a
/// value above U+10FFFF): a status says what it was given or fails.
void AppendStatusText(PKIStatusInfo& status, std::wstring_view text);

/// Whether AppendStatusText takes `text`; null counts as no text, which it takes.
bool IsStatusText(const wchar_t* text);

/// Appends the messages of the thread's error codes, newest first; the record stays.
void QuoteErrorMessages(PKIStatusInfo& status);

/// The same, and deletes the record.
void AppendErrorMessages(PKIStatusInfo& status);

/// Makes `status` a rejection for this reason, in place of any earlier one.
void Reject(PKIStatusInfo& status, e_PKIFailureInfo reason);

/// Raises for a status that does not fit the record.
RecordPtr<PKIStatusInfoStruct> ParseDVCSPKIStatus(const PKIStatusInfo& status);

void FreeResourse(PKIStatusInfoStruct& info);

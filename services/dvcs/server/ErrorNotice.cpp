/*
 * Encodes a refusal as a response of the error notice kind, with the transaction's identifier if
 * there is one.
 */
#include "services/dvcs/server/ErrorNotice.h"

#include "certdata/Der.h"
#include "services/StatusInfo.h"

Bytes EncodeErrorNotice(const Refusal& refusal, const wchar_t* extraText, const GeneralName* transaction) {
  const auto response = AsnObject<DVCSResponse>::Create();
  response->present = DVCSResponse_PR_dvErrorNote;
  DVCSErrorNotice& notice = response->choice.dvErrorNote;
  Reject(notice.transactionStatus, refusal.reason);
  // The caller's extra text comes before the refusal's own, and the thread's error messages follow
  // both.
  for (const wchar_t* text : {extraText, refusal.text}) {
    if (text) AppendStatusText(notice.transactionStatus, text);
  }
  AppendErrorMessages(notice.transactionStatus);
  if (transaction) CopyInto(notice.transactionIdentifier, *transaction);
  return EncodeOrFail(*response);
}

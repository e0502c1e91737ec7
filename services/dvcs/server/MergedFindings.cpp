/*
 * Combines encoded answers into one set of findings. Information answers contribute copies of
 * their chains, error notices a failed target each, and a single failure is enough to reject the
 * whole.
 */
#include "services/dvcs/server/MergedFindings.h"

#include "certdata/Der.h"
#include "services/dvcs/server/Refusal.h"

namespace {

void AddNotice(Findings& findings, const DVCSErrorNotice& notice) {
  auto chain = AsnObject<DVCSTargetEtcChain>::Create();
  SetToken(chain->target, notice.transactionStatus);
  findings.Add(std::move(chain), false);
}

void AddAnswer(Findings& findings, const DVCSCertInfo& answer) {
  const bool granted = answer.dvStatus && answer.dvStatus->status == PKIStatus_granted;
  // Without chains the loop below adds nothing, so the failure has to be noted here or the other
  // answers could still yield "granted".
  if (Items(answer.certs).empty()) findings.NoteFailure();
  // Each chain takes the status of its whole answer: if one of three signatures failed there, all
  // three count as failed here.
  for (const DVCSTargetEtcChain& chain : Items(answer.certs)) findings.Add(Clone(chain), granted);
}

}  // namespace

Findings MergeFindings(const std::vector<ByteView>& answers, size_t parts) {
  RefuseUnless(!answers.empty() && parts != 0, {PKIFailureInfo_badRequest});
  Findings findings;
  for (const ByteView der : answers) {
    const auto response = Common::GetDecode<DVCSResponse>(der);
    RefuseUnless(static_cast<bool>(response), {PKIFailureInfo_systemFailure});
    if (response->present == DVCSResponse_PR_dvCertInfo) {
      AddAnswer(findings, response->choice.dvCertInfo);
    } else {
      AddNotice(findings, response->choice.dvErrorNote);
    }
  }
  // One answer for each part: a part's counter-signatures give it more targets than one.
  if (answers.size() < parts) findings.NoteFailure();
  return findings;
}

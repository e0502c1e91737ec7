/*
 * Checks the revocation of a chain's certificates and turns the outcomes into trust marks, error
 * codes and kept proofs. CheckChainRevocation lets CheckInParallel finish first, then goes through
 * the outcomes in chain order, calling Report and Keep for each. CarriedCrls gathers CRLs from a
 * message, which a caller can pass in as carried.
 */
#include "messages/verify/ChainRevocation.h"

#include <future>
#include <vector>

#include "crypto/facade/BackEnd.h"
#include "messages/verify/Evidence.h"
#include "validation/CheckRevokeInfo.h"
#include "validation/path/CertChain.h"

namespace {

/// All checks use the CSP, as a new thread does. The caller takes the first itself: most chains have no
/// other.
std::vector<CheckRevokeInfo> CheckInParallel(const CertChain& chain, const std::vector<CrlPtr>& carried) {
  // One outcome per certificate below the anchor. The chain must have at least one element, or the
  // unsigned size would wrap.
  std::vector<CheckRevokeInfo> outcomes(chain.elements.size() - 1);
  if (outcomes.empty()) return outcomes;

  const auto check = [&](size_t i) {
    outcomes[i].CheckRevoke(chain.elements[i].certificate, chain.Anchor(), chain.elements[i + 1].certificate,
                            carried);
  };
  std::vector<std::future<void>> tasks;
  // Each task writes only its own element of outcomes, which is sized beforehand, so no lock is
  // needed for it.
  for (size_t i = 1; i < outcomes.size(); ++i) tasks.push_back(std::async(std::launch::async, check, i));
  const BorrowedBackEnd csp(PkcsParam{});
  check(0);
  for (auto& task : tasks) task.get();
  return outcomes;
}

Error RevokedCode(const CheckRevokeInfo& outcome) {
  const bool onHold = outcome.GetRevStatus() == kReasonCertificateHold;
  if (outcome.GetOcspResp()) return onHold ? Error::OnHoldByOcsp : Error::RevokedByOcsp;
  return onHold ? Error::OnHoldByCrl : Error::RevokedByCrl;
}

void Report(const CheckRevokeInfo& outcome, CertChain& chain, size_t position) {
  if (outcome.GetRevStatus() == kRevocationUndecided) {
    chain.Reject(position, kTrustRevocationUnknown, Error::RevocationUndetermined);
    for (const Error reason : outcome.GetUnknownStatus()) RecordError(reason);
    RecordError(Error::ChainRevocationUndetermined);
  } else if (outcome.GetRevStatus() != kNotRevoked) {
    chain.Reject(position, kTrustRevoked, RevokedCode(outcome));
    RecordError(Error::ChainRevoked);
  }
}

void Keep(const CheckRevokeInfo& outcome, Evidence& evidence) {
  if (outcome.GetOcspResp()) evidence.ocspResponses.push_back(outcome.GetOcspResp());
  for (const CrlPtr& crl : outcome.GetCertLists()) evidence.crls.push_back(crl);
}

}  // namespace

bool CheckChainRevocation(CertChain& chain, Evidence& evidence, const std::vector<CrlPtr>& carried) {
  const std::vector<CheckRevokeInfo> outcomes = CheckInParallel(chain, carried);
  for (size_t i = 0; i < outcomes.size(); ++i) {
    Report(outcomes[i], chain, i);
    // Proofs are kept for revoked and undecided certificates too, as far as the outcome holds
    // some.
    Keep(outcomes[i], evidence);
  }
  return chain.trustStatus == 0;
}

std::vector<CrlPtr> CarriedCrls(const SignedData& message) {
  std::vector<CrlPtr> crls;
  for (const RevocationInfoChoice& choice : Items(message.crls)) {
    // Counts decoded CRLs, so entries of another kind or that do not parse leave the limit of 32
    // untouched.
    if (crls.size() == kMostCarriedCrls) break;
    if (choice.present != RevocationInfoChoice_PR_crl) continue;
    if (CrlPtr crl = ParsedCrl::Parse(TryEncode(choice.choice.crl))) crls.push_back(std::move(crl));
  }
  return crls;
}

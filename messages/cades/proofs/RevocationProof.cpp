/*
 * Parses revocation proofs and weighs them for one certificate. ConsultProofs turns each proof
 * into a Statement, drops those that say nothing of the certificate, and lets a revocation decide
 * at once. Among the proofs that reach the signing time, an answer goes before CRLs, which
 * CombineCrls adds up by the revocation reasons that they cover.
 */
#include "messages/cades/proofs/RevocationProof.h"

#include <algorithm>

#include "base/Ticks.h"
#include "certdata/Der.h"
#include "validation/crl/CrlScope.h"

namespace {

/// What one proof says of one certificate.
struct Statement {
  // Points into the list given to ConsultProofs, so a statement must not outlive that list.
  const RevocationProof* proof;
  ProvenStatus status;
  uint32_t reasons;
};

std::optional<Statement> StatementOf(const RevocationProof& proof, const ParsedCert& cert,
                                     const ParsedCert& issuer) {
  if (proof.crl) {
    const auto finding = ConsultCompleteCrl(cert, proof.crl);
    if (!finding) return std::nullopt;
    const bool listed = finding->status.reason != kNotRevoked;
    return Statement{&proof, listed ? ProvenStatus::Revoked : ProvenStatus::Good, finding->reasons};
  }
  if (!proof.answer->IsAbout(cert, issuer)) return std::nullopt;
  const int32_t status = proof.answer->GetRevokeStatus();
  // An undecided answer is still a statement, and as the first recent answer it settles the result
  // as Undetermined, even beside good CRLs.
  if (status == kRevocationUndecided) return Statement{&proof, ProvenStatus::Undetermined, kAllReasons};
  return Statement{&proof, status == kNotRevoked ? ProvenStatus::Good : ProvenStatus::Revoked, kAllReasons};
}

// An absent time is less than any other.
bool Reaches(const RevocationProof& proof, std::optional<FILETIME> time) {
  // For a signing time of 10:00, a CRL from 09:00 reaches it with a nextUpdate of 12:00, but not
  // without one.
  return time <= (proof.crl ? std::max(proof.crl->ThisUpdate(), proof.crl->NextUpdate())
                            : std::max(proof.answer->GetOcspTime(), proof.answer->NextUpdate()));
}

ProofFinding CombineCrls(const std::vector<Statement>& statements) {
  // Every statement here is from a CRL that does not list the certificate, as ConsultProofs
  // returns earlier for a revocation.
  ProofFinding finding{.status = ProvenStatus::Good};
  uint32_t covered = 0;
  for (const Statement& statement : statements) {
    // Skips a CRL that adds no reason: after one for reasons A and B, one for A is left out, and
    // one for C is used.
    if ((statement.reasons & ~covered) == 0) continue;
    covered |= statement.reasons;
    finding.used.push_back(*statement.proof);
  }
  return CoversAllReasons(covered) ? finding : ProofFinding();
}

template <class List>
void AppendCrls(RevocationProofs& proofs, const List* crls) {
  for (const CertificateList& crl : Items(crls)) proofs.push_back({.crl = ParsedCrl::From(crl)});
}

}  // namespace

ByteView RevocationProof::Der() const {
  if (crl) return crl->Der();
  return wholeResponse.empty() ? answer->Der() : ByteView(wholeResponse);
}

RevocationProofs ParseProofs(const RevocationValues* values) {
  RevocationProofs proofs;
  if (!values) return proofs;
  for (const BasicOCSPResponse& value : Items(values->ocspVals)) {
    // A value that yields no answer is left out, and the rest still count.
    if (OcspPtr answer = ParsedOcsp::From(value)) proofs.push_back({.answer = std::move(answer)});
  }
  AppendCrls(proofs, values->crlVals);
  return proofs;
}

RevocationProofs ParseProofs(const RevocationValuesXADES& values) {
  RevocationProofs proofs;
  for (const OCSPResponse& response : Items(values.ocspVals)) {
    if (OcspPtr answer = ParsedOcsp::Inside(response)) {
      proofs.push_back({.answer = std::move(answer), .wholeResponse = EncodeOrFail(response)});
    }
  }
  AppendCrls(proofs, values.crlVals);
  return proofs;
}

ProofFinding ConsultProofs(const RevocationProofs& proofs, const ParsedCert& cert, const ParsedCert& issuer,
                           std::optional<FILETIME> signedAt) {
  std::vector<Statement> recent;
  for (const RevocationProof& proof : proofs) {
    const auto statement = StatementOf(proof, cert, issuer);
    if (!statement) continue;
    // Tested before Reaches, so a revocation counts however old its proof is.
    if (statement->status == ProvenStatus::Revoked) return {ProvenStatus::Revoked, {proof}};
    if (Reaches(proof, signedAt)) recent.push_back(*statement);
  }
  const auto answer = std::ranges::find_if(recent, [](const Statement& one) { return !one.proof->crl; });
  return answer == recent.end() ? CombineCrls(recent) : ProofFinding{answer->status, {*answer->proof}};
}

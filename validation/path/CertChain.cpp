/*
 * Runs path search and then path checking for a certificate, and translates the resulting trust
 * bits into error codes and texts. GetCertificateChain hands back the chain even when it is
 * invalid, while RequireValidChain records what is wrong and then fails. One table serves both the
 * recorded errors and the messages, so a trust bit without a row there is reported by neither.
 */
#include "validation/path/CertChain.h"

#include "validation/crl/CrlSession.h"
#include "validation/path/Issuers.h"
#include "validation/path/PathChecker.h"

namespace {

struct TrustBitCode {
  uint32_t bit;
  Error code;
};

/// In the order in which they are reported.
constexpr TrustBitCode kTrustBitCodes[] = {
    {kTrustNotTimeValid, Error::ChainNotTimeValid},
    {kTrustRevoked, Error::ChainRevoked},
    {kTrustSignatureInvalid, Error::ChainSignatureInvalid},
    {kTrustAlgorithmUnknown, Error::NoSuitableAlgorithm},
    {kTrustRevocationUnknown, Error::ChainRevocationUnknown},
    {kTrustWrongUsage, Error::ChainWrongUsage},
    {kTrustUntrustedRoot, Error::ChainUntrustedRoot},
    {kTrustCyclic, Error::ChainCyclic},
    {kTrustPartialChain, Error::ChainPartial},
    {kTrustBasicConstraintsViolated, Error::ChainBasicConstraintsViolated},
    {kTrustPolicyViolated, Error::ChainPolicyViolated},
    {kTrustUnsupportedExtension, Error::ChainUnsupportedExtension},
    {kTrustNameConstraintsViolated, Error::ChainNameConstraintsViolated},
    {kTrustNotQualified, Error::ChainNotQualified},
};

}  // namespace

CertChain Common::GetCertificateChain(const CertPtr& cert, const ChainOptions& options) {
  const AutoLogger trace(__func__);
  const CertPath path = FindPath(cert, options);
  // Used when the options bring no session. The checker keeps references to path, options and
  // session, so all three must live until Check returns.
  CrlSession ownSession;
  return PathChecker(path, options, options.crlSession ? *options.crlSession : ownSession).Check();
}

CertChain Common::RequireValidChain(const CertPtr& cert, const ChainOptions& options, Error failure,
                                    std::source_location where) {
  CertChain chain = GetCertificateChain(cert, options);
  SetCertChainError(chain.trustStatus);
  Require(chain.trustStatus == 0, failure, where);
  return chain;
}

void Common::SetCertChainError(uint32_t trustStatus) {
  for (const auto& [bit, code] : kTrustBitCodes) {
    // The mask keeps kTrustNotQualified out of the recorded errors, though GetCertChainError still
    // gives its text: 0x2001 records ChainNotTimeValid alone but yields two messages.
    if (trustStatus & bit & ~kTrustNotQualified) RecordError(code);
  }
}

std::vector<const wchar_t*> Common::GetCertChainError(uint32_t trustStatus) {
  std::vector<const wchar_t*> messages;
  for (const auto& [bit, code] : kTrustBitCodes) {
    if (trustStatus & bit) messages.push_back(ErrorRouting::GetTreskErrorInfo(code));
  }
  return messages;
}

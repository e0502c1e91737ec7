/*
 * Offers chain validation to outside callers: it checks the raw arguments, parses the certificate,
 * validates it and hands out a record that goes back through FreeCertChain.
 */
#include "certdata/names/RecordLists.h"
#include "runtime/ExportGuard.h"
#include "validation/path/CertChain.h"
#include "validation/path/ChainRecord.h"

namespace {

// Null entries are refused here because UserPoliciesOf later builds its set straight from this
// list.
void RequireWholePolicySet(const CheckPolicyParam& policy) {
  for (const char* oid : CallerList(policy.userInitialPolicySet, policy.count))
    Require(oid, Error::BadArgument);
}

}  // namespace

int GetCertificateChain(const uint8_t* der, int length, FILETIME time, int checkCrl,
                        const CheckPolicyParam* policy, CertificateChain** chain) {
  return GuardExport(__func__, Error::ChainUnavailable, [&] {
    Require(der && length > 0 && chain, Error::BadArgument);
    if (policy) RequireWholePolicySet(*policy);
    const CertPtr cert =
        ParsedCert::ParseOrFail({der, static_cast<size_t>(length)}, Error::BadTargetCertData);
    // Only the low byte of checkCrl counts, so 0x100 means no check.
    const ChainOptions options{
        .time = time, .checkCrl = static_cast<uint8_t>(checkCrl) != 0, .policy = policy};
    *chain = FormatCertificateChain(Common::GetCertificateChain(cert, options)).release();
  });
}

void FreeCertChain(CertificateChain** chain) {
  FreeExport(__func__, chain);
}

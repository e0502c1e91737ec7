/*
 * Exports two CRL operations: checking a certificate against CRLs, and fetching a CRL by address
 * into the CA store. Both run inside GuardExport, and each Require names the error for its own
 * failure.
 */
#include "crypto/stores/StoreList.h"
#include "runtime/ExportGuard.h"
#include "runtime/time/FileTime.h"
#include "validation/crl/CrlDownload.h"
#include "validation/crl/CrlInfo.h"
#include "validation/crl/CrlManagment.h"
#include "validation/crl/CrlOrder.h"
#include "validation/crl/CrlSignature.h"

int32_t CheckCertRevokeByCRL(const uint8_t* cert, uint32_t certLength, uint8_t* isSelfRoot,
                             CRLInfo*** crlInfos, uint32_t* crlCount) {
  // A failure gives -2, because 0 and -1 are verdicts here: revoked for an unspecified reason, and
  // not revoked.
  return GuardExport(
      __func__, {.failure = Error::CrlCheckFailed, .failureResult = kRevocationUndecided}, [&] {
        // Cleared before the arguments are checked, so a bad argument or an undecodable
        // certificate leaves 0 there and not the caller's old value.
        if (isSelfRoot) *isSelfRoot = 0;
        Require(cert && certLength != 0 && isSelfRoot && crlInfos && crlCount, Error::BadArgument);
        const CertPtr target = ParsedCert::ParseOrFail({cert, certLength}, Error::BadTargetCertData);
        *isSelfRoot = Common::IsCertSelfRoot(*target);

        CrlManagment checker(target);
        const bool decided = checker.VerifyCertByCrl();
        Require(decided, checker.UndecidedBecause());
        HandOutCrlInfos(checker.GetAllCrl(), *crlInfos, *crlCount);
        return checker.Reason();
      });
}

int GetAndInstallCRLByAddress(const wchar_t* url) {
  return GuardExport(__func__, Error::None, [&] {
    Require(url, Error::BadArgument);
    const CrlPtr crl = GetRemoteCrlByHttp(url);
    Require(crl && MayInstallDownloadedCrl(*crl), Error::CrlDownloadFailed);
    Require(crl->IsCurrentAt(CurrentFileTime()), Error::CrlNotCurrent);
    // Installing can replace a stored CRL, so one that is older than its series is turned away
    // first.
    Require(!IsOlderThanItsSeries(*crl, kCaStore), Error::CrlNotNewer);
    Require(Common::InstallCRLToStore(*crl, kCaStore), Error::CrlCachingFailed);
  });
}

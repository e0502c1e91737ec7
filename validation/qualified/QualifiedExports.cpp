/*
 * Exposes the qualified check in two ways: SetQualifiedParam replaces the process-wide list, while
 * GetCertQualifiedStatus loads a list for one call and leaves the shared one alone.
 */
#include "certdata/ParsedCert.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Zorv_base64.h"
#include "validation/qualified/CertQualifiedInfo.h"

int SetQualifiedParam(const QualifiedTlsInfo* source, int requireQualified) {
  return GuardExport(__func__, Error::None, [&] {
    Require(source, Error::BadArgument);
    InstallQualifiedParam(nullptr);
    auto param = std::make_unique<QualifiedParam>();
    // Only the low byte counts: 1 gives true, 256 gives false.
    param->requireQualified = static_cast<uint8_t>(requireQualified) != 0;
    param->initResult = param->info.Init(*source);
    // Installed even when Init returns false, so requireQualified can be read while initResult is
    // false.
    InstallQualifiedParam(std::move(param));
  });
}

int GetCertQualifiedStatus(const uint8_t* cert, uint32_t length, const QualifiedTlsInfo* source,
                           CertQualifiedStatus** status) {
  return GuardExport(__func__, Error::QualifiedCheckFailed, [&] {
    Require(cert && length && source && status, Error::BadArgument);
    const DerInput der({cert, length});
    // Parsed before Init, which may have to download the list.
    const CertPtr parsed = ParsedCert::ParseOrFail(der.View(), Error::None);
    CertQualifiedInfo checker;
    Require(checker.Init(*source));
    const CertQualifiedStatus answer = checker.CheckCertQualifiedStatus(*parsed);
    *status = AllocateZeroed<CertQualifiedStatus>();
    **status = answer;
  });
}

/*
 * Exports the certificate analysis: AnalyseCert hands out a record that the caller then owns, and
 * FreeCertAnalyseInfo takes it back for release.
 */
#include "runtime/ExportGuard.h"
#include "validation/analysis/CertAnalyseClass.h"

int AnalyseCert(const CertBlob* blob, int flags, CertAnalyseInfo** info) {
  return GuardExport(__func__, Error::None, [&] {
    Require(blob && blob->certDer && blob->certLen && info, Error::BadArgument);
    *info = CertAnalyseClass(*blob, static_cast<uint32_t>(flags)).StartAnalyse().release();
  });
}

void FreeCertAnalyseInfo(CertAnalyseInfo** info) {
  FreeExport(__func__, info);
}

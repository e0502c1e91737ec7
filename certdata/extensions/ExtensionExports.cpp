/*
 * Exposes extension parsing to callers outside the library through functions that return an int.
 * The work runs inside GuardExport, where argument checks and decoding raise on failure. A record
 * handed out belongs to the caller until it is passed to FreeCertExtensions.
 */
#include "certdata/CertRequest.h"
#include "certdata/Der.h"
#include "certdata/extensions/CertExtensions.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Zorv_base64.h"

int GetCertExtensions(const uint8_t* cert, uint32_t length, CertExtensions** extensions) {
  return GuardExport(__func__, Error::CertExtensionsFailed, [&] {
    Require(cert && length != 0 && extensions, Error::BadArgument);
    const DerInput input({cert, length}, CRYPT_STRING_BASE64_ANY);
    const auto decoded = DecodeOrFail<Certificate>(input.View());
    // When the parser gives no record, the caller's pointer is left as it was.
    if (auto record = ExtensionsParsing::ParsingExtensions(decoded->tbsCertificate.extensions)) {
      *extensions = record.release();
    }
  });
}

int GetCertReqExtensions(const uint8_t* request, uint32_t length, CertExtensions** extensions) {
  return GuardExport(__func__, Error::RequestExtensionsFailed, [&] {
    Require(request && length != 0 && extensions, Error::BadArgument);
    // The decoded request is a temporary that is gone once record is initialised, so the record
    // must own what it holds.
    if (auto record = RequestedExtensions(*DecodeRequest({request, length}))) *extensions = record.release();
  });
}

int IsCertIncludeOid(const uint8_t* cert, uint32_t length, const char* oid) {
  return GuardExport(__func__, Error::None, [&] {
    Require(cert && length != 0 && oid, Error::BadArgument);
    // The lambda's answer is the export's result.
    return CertExtensionClass::IsCertEKUIncludeOID(*DecodeOrFail<Certificate>({cert, length}), oid);
  });
}

void FreeCertExtensions(CertExtensions** extensions) {
  FreeExport(__func__, extensions);
}

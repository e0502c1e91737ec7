/*
 * The C interface to revocation messages. Each creating or parsing function checks its pointers
 * and lengths inside GuardExport, so a bad argument takes the same path as a failure in the
 * classes behind it, with an error code for the operation. Messages and records handed out belong
 * to the caller.
 */
#include "runtime/ExportGuard.h"
#include "services/revocation/CertRevokeRequest.h"
#include "services/revocation/CertRevokeResponse.h"

int CreateCertRevokeRequest(const CertRevokeInfo* info, uint8_t** out, uint32_t* outLength) {
  return GuardExport(__func__, Error::RevokeRequestCreateFailed, [&] {
    Require(info && info->certificate && info->certificateLength != 0 && out && outLength,
            Error::BadArgument);
    HandOut(CertRevokeClass::CreateRevokeRequest(*info), *out, *outLength);
  });
}

int ParseCertRevokeRequest(const uint8_t* data, uint32_t length, CertRevokeInfo** info) {
  return GuardExport(__func__, Error::RevokeMessageParseFailed, [&] {
    Require(data && length != 0 && info, Error::BadArgument);
    *info = AllocateZeroed<CertRevokeInfo>();
    // The record is already in *info, so what was filled before a failure can still be released
    // with FreeCertRevokeInfo.
    CertRevokeClass::ParseRevokeRequest({data, length}, **info);
  });
}

void FreeCertRevokeInfo(CertRevokeInfo** info) {
  FreeExport(__func__, info);
}

int CreateCertRevokeResponse(const RevokeResponseInfo* info, uint8_t** out, uint32_t* outLength) {
  return GuardExport(__func__, Error::RevokeResponseCreateFailed, [&] {
    // CreateRevokeResponse dereferences status and signerCert unchecked, so they are checked here.
    // The pin is passed on as it is, null included.
    Require(info && info->status && info->signerCert && info->signerCert->certDer &&
                info->signerCert->certLen != 0 && out && outLength,
            Error::BadArgument);
    HandOut(CertRevokeResponseClass::CreateRevokeResponse(*info), *out, *outLength);
  });
}

int ParseCertRevokeResponse(const uint8_t* data, uint32_t length, RevokeResponseInfo** info) {
  return GuardExport(__func__, Error::RevokeMessageParseFailed, [&] {
    Require(data && length != 0 && info, Error::BadArgument);
    *info = AllocateZeroed<RevokeResponseInfo>();
    CertRevokeResponseClass::ParseRevokeResponse({data, length}, **info);
  });
}

void FreeRevokeResponseInfo(RevokeResponseInfo** info) {
  FreeExport(__func__, info);
}

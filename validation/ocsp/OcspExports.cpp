/*
 * Exports OCSP checks through a C interface. Each exported query makes one live exchange through
 * Exchange, which raises unless the client reports success, and then hands out results that the
 * caller owns. A responder's refusal still counts as a completed exchange: VerifyCertByOcsp turns
 * it into an error, while the other two queries return its bytes.
 */
#include "runtime/ExportGuard.h"
#include "validation/ocsp/OcspInfo.h"
#include "validation/ocsp/OcspManagment.h"

namespace {

OcspManagment Exchange(const uint8_t* cert, uint32_t certLength, OcspOptions options = {}) {
  Require(cert && certLength != 0, Error::BadArgument);
  OcspManagment client(ParsedCert::ParseOrFail({cert, certLength}, Error::BadTargetCertData),
                       std::move(options));
  Require(client.VerifyCertByOcsp());
  return client;
}

}  // namespace

int VerifyCertByOcsp(const uint8_t* cert, uint32_t certLength, int32_t* certStatus, OCSPInfo** info) {
  return GuardExport(__func__, Error::OcspCheckFailed, [&] {
    Require(certStatus && info, Error::BadArgument);
    const OcspManagment client = Exchange(cert, certLength);
    // Must come before the dereference below, since GetBasicOCSPResponse is null after a refusal.
    // For a checked answer the status record exists, because the checks demand a first single
    // response.
    Require(client.GetResponseStatus() == OCSPResponseStatus_successful, Error::OcspStatusBad);
    *info = FormatOCSPInfoStruct(*client.GetBasicOCSPResponse()).release();
    *certStatus = (*info)->certStatus->certStatus;
  });
}

int GetOcspResponseByCert(const uint8_t* cert, uint32_t certLength, uint8_t** response,
                          uint32_t* responseLength) {
  return GuardExport(__func__, Error::OcspResponseUnavailable, [&] {
    Require(response && responseLength, Error::BadArgument);
    // The view points into the temporary client, which lives until HandOut has returned.
    HandOut(Exchange(cert, certLength).GetResponseByte(), *response, *responseLength);
  });
}

int TestOCSP(const uint8_t* cert, uint32_t certLength, const uint8_t* signerCert, uint32_t signerLength,
             uint8_t** request, uint32_t* requestLength, uint8_t** response, uint32_t* responseLength) {
  return GuardExport(__func__, Error::OcspResponseUnavailable, [&] {
    Require(request && requestLength && response && responseLength, Error::BadArgument);
    // A null requestor leaves the request unsigned.
    const CertPtr requestor = signerCert ? ParsedCert::Parse({signerCert, signerLength}) : nullptr;
    const OcspManagment client = Exchange(cert, certLength, {.requestorCert = requestor});

    // Copied before the response is handed out: if HandOut raises, the smart pointer frees the
    // copy and `request` is not written. After it, only plain assignments remain.
    BlockPtr<uint8_t> requestCopy(CopyBytes(client.GetRequestByte()));
    HandOut(client.GetResponseByte(), *response, *responseLength);
    *request = requestCopy.release();
    *requestLength = static_cast<uint32_t>(client.GetRequestByte().size());
  });
}

void FreeOCSPInfo(OCSPInfo** info) {
  FreeExport(__func__, info);
}

/*
 * The C entry points for issuing requests, certificates and CRLs and for the key card. Each one
 * that makes something runs in GuardExport with an error code for the whole operation, checks its
 * arguments, calls the class that does the work and hands the result out through the caller's
 * pointers. The checks come first because the classes dereference the records and the results need
 * somewhere to go. Issued objects leave as DER, except the request, which leaves as Base64 text.
 */
#include "certdata/CertRequest.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Zorv_base64.h"
#include "services/issuance/CreateAttributeCert.h"
#include "services/issuance/CreateCert.h"
#include "services/issuance/CreateCertRequest.h"
#include "services/issuance/CreateCrl.h"
#include "services/issuance/OpenKeyCard.h"

namespace {

bool HasCertificate(const CertBlob* issuer) {
  // The pointer is tested before its fields, so a null issuer simply gives false.
  return issuer && issuer->certDer && issuer->certLen != 0;
}

/// An INTEGER without content octets is not valid DER.
bool HasSerial(const auto* param) {
  return param && param->serial && param->serialLen != 0;
}

}  // namespace

int CreateCertRequest(const KeyParam* key, const CertRequestParam* param, uint8_t** request,
                      uint32_t* length) {
  return GuardExport(__func__, Error::RequestCreateFailed, [&] {
    Require(key && param && request && length, Error::BadArgument);
    // Without a template both fields may be zero. A length without data is refused, since the
    // request builder goes by the length alone.
    Require(param->templateCertDer || param->templateCertLen == 0, Error::BadArgument);
    const Bytes der = CreateCertRequestClass::CreateCertRequest(*key, *param);
    // This format wraps the Base64 in the BEGIN and END lines of a certificate request.
    const Bytes text = Zorv_base64::ConvertDataToBase64(der, CRYPT_STRING_BASE64REQUESTHEADER);
    // The DER is not empty at this point, so empty text can only mean that the conversion failed.
    Require(!text.empty());
    HandOut(text, *request, *length);
  });
}

int CreateSelfSignCert(const SelfSignCertParam* param, uint8_t** cert, uint32_t* length) {
  return GuardExport(__func__, Error::SelfSignedCreateFailed, [&] {
    Require(HasSerial(param) && param->requestData && cert && length, Error::BadArgument);
    HandOut(CreateSelfSignedCertClass::CreateCert(*param), *cert, *length);
  });
}

int CreateUserCert(const CertBlob* issuer, const UserCertParam* param, uint8_t** cert, uint32_t* length) {
  return GuardExport(__func__, Error::UserCertCreateFailed, [&] {
    // HasSerial also covers a null `param`, so it must stay ahead of the test of
    // `param->requestData`.
    Require(HasCertificate(issuer) && HasSerial(param) && param->requestData && cert && length,
            Error::BadArgument);
    HandOut(CreateUserCertClass::CreateCert(*issuer, *param), *cert, *length);
  });
}

int CreateCRL(const CrlParam* param, const CertBlob* issuer, uint8_t** crl, uint32_t* length) {
  return GuardExport(__func__, Error::CrlCreateFailed, [&] {
    Require(param && HasCertificate(issuer) && crl && length, Error::BadArgument);
    HandOut(CreateCRLClass::CreateCRL(*param, *issuer), *crl, *length);
  });
}

int CreateAttributeCert(const CertBlob* issuer, const AttrCertParam* param, uint8_t** cert,
                        uint32_t* length) {
  return GuardExport(__func__, Error::AttributeCertCreateFailed, [&] {
    Require(HasCertificate(issuer) && HasSerial(param) && param->holderCertDer && cert && length,
            Error::BadArgument);
    HandOut(CreateAttrCertClass::CreateAttrCert(*issuer, *param), *cert, *length);
  });
}

int FormatInfoForOpenKeyCard(const uint8_t* request, uint32_t length, OpenKeyCardInfo** info) {
  return GuardExport(__func__, Error::None, [&] {
    // The card that is handed out belongs to the caller from then on and goes back through
    // FreeInfoForOpenKeyCard.
    Require(request && length != 0 && info, Error::BadArgument);
    *info = FormatOpenKeyCard(*DecodeRequest({request, length})).release();
  });
}

void FreeInfoForOpenKeyCard(OpenKeyCardInfo** info) {
  FreeExport(__func__, info);
}

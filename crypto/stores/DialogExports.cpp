/*
 * Brings the console certificate dialogues out as exports. One opens a store for reading and hands
 * out the certificate that the user picks by number; another parses the given bytes and prints
 * them under a title.
 */
#include "crypto/CryptoApi.h"
#include "crypto/stores/ConsoleSelectCert.h"
#include "runtime/Console.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Text.h"
#include "zorv/stores.h"

int GetCertInStore(uint8_t** der, uint32_t* length, const wchar_t* storeName) {
  return GuardExport(__func__, Error::CertFromStoreFailed, [&] {
    Require(der && length && !Common::isStrNullOrEmptyW(storeName), Error::BadArgument);
    const HCERTSTORE_ptr store = API::OpenStoreToRead(storeName);
    Require(store);
    // Choosing nothing is no failure: the step ends normally and leaves der and length unwritten,
    // so a caller has to preset them to tell the two outcomes apart.
    if (const CERT_CONTEXT_ptr chosen = GetRecipientCert(store.get()))
      HandOut(chosen->Encoded, *der, *length);
  });
}

int ViewCertUi(void*, const wchar_t* title, const uint8_t* der, uint32_t length) {
  return GuardExport(__func__, Error::None, [&] {
    Require(der && length, Error::BadArgument);
    const CERT_CONTEXT_ptr cert(CertCreateCertificateContext({der, length}));
    Require(cert, Error::BadCertificateData);
    PrintLine(ToUtf8(TextOrEmpty(title)));
    ViewCertificate(*cert.get());
  });
}

int ShowImportDialog() {
  return GuardExport(__func__, Error::None, [] {});
}

int ShowExportDialog() {
  return GuardExport(__func__, Error::None, [] {});
}

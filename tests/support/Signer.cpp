/*
 * Makes key containers in the library's provider and has an OpenSSL authority certify them. The
 * Signer constructor ties the steps together: it describes a new key, makes a request with it,
 * converts that to DER, lets the issuer certify it, and optionally installs the result.
 */
#include "tests/support/Signer.h"

#include <atomic>

#include "tests/support/Results.h"

KeyParam NewKeyParam(KeyKind kind, const wchar_t* pin, const wchar_t* container) {
  if (kind != KeyKind::GostA && kind != KeyKind::GostXchA && kind != KeyKind::Rsa) {
    throw std::invalid_argument("the provider makes no keys of this kind");
  }
  KeyParam key{};
  key.provName = kind == KeyKind::Rsa ? kRsaProviderName : kGostProviderName;
  key.keyGenSection = kind == KeyKind::Rsa ? L"CKM_RSA_PKCS_KEY_PAIR_GEN" : L"CKM_GOSTR3410_KEY_PAIR_GEN";
  key.containerName = container;
  key.pin = pin;
  // Of the three kinds let through, GostA alone gets a signature key; the other two get exchange
  // keys.
  key.keySpec = kind == KeyKind::GostA ? ZORV_KEY_SIGNATURE : ZORV_KEY_EXCHANGE;
  key.createNew = true;
  return key;
}

Bytes MakeRequest(const KeyParam& key, const CertRequestParam& param) {
  OutBuffer request;
  MustSucceed(CreateCertRequest(&key, &param, &request.data, &request.size));
  return request.bytes();
}

Bytes RequestDer(ByteView request) {
  return OpenSsl({"req -outform DER -in", request});
}

Signer::Signer(const TestCert& issuer, SignerOptions options) : pin(options.pin) {
  static std::atomic<int> counter = 0;
  // A number from the counter keeps container names apart within one process.
  container = L"Signer " + std::to_wstring(++counter);
  options.cert.key = options.key.value_or(issuer.key == KeyKind::Rsa ? KeyKind::Rsa : KeyKind::GostA);
  // keyParam borrows the text of `container` and `pin`, so both members must be set before this.
  KeyParam keyParam = NewKeyParam(*options.cert.key, Pin(), container.c_str());
  // The key length goes into the upper 16 bits: 2048 becomes 0x08000000, and 0 stays 0.
  keyParam.genKeyFlags = options.keyBits << 16;
  provider = keyParam.provName;

  CertRequestParam param{};
  param.subject.commonName = container.data();
  // Fills just the TestCert part; the container and PIN stay.
  TestCert::operator=(issuer.Certify(RequestDer(MakeRequest(keyParam, param)), options.cert));
  if (options.install) {
    MustSucceed(InstallCertToStoreWithPrivateKeyRef(der.data(), der.size(), ZORV_STORE_CURRENT_USER, L"MY"));
  }
}

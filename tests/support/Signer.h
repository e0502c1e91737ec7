// Keys that lie in the library's own provider. Everything here raises when it fails.
#pragma once

#include <zorv.h>

#include "tests/support/Pki.h"

inline constexpr wchar_t kGostProviderName[] = L"Zorv GOST Provider";
inline constexpr wchar_t kRsaProviderName[] = L"Zorv RSA Provider";

/// Asks for a new container. The kind is GostA, which only signs, or GostXchA or Rsa, which also decrypt.
KeyParam NewKeyParam(KeyKind kind, const wchar_t* pin = nullptr, const wchar_t* container = nullptr);

/// What CreateCertRequest gives, and the DER inside it.
Bytes MakeRequest(const KeyParam& key, const CertRequestParam& param);
Bytes RequestDer(ByteView request);

struct SignerOptions {
  /// As for NewKeyParam. Default: Rsa under an RSA issuer, otherwise GostA.
  std::optional<KeyKind> key;
  /// Empty: none. A PIN makes each opening of the key take a fraction of a second.
  std::wstring pin;
  /// Subject, extension lines, validity and serial number.
  CertOptions cert;
  /// Also installs the certificate to "MY", with a reference to its key.
  bool install = false;
  /// 0: the default. In a token session the key is made on the token, which needs a length for RSA.
  uint32_t keyBits = 0;
};

/// A key of ours with a certificate from an OpenSSL authority; it has no `keyFile`:
/// `Signer tsa(root, {.cert = {.extensions = kTsaProfile}})`.
struct Signer : TestCert {
  explicit Signer(const TestCert& issuer, SignerOptions options = {});

  /// Null without a PIN.
  const wchar_t* Pin() const { return pin.empty() ? nullptr : pin.c_str(); }

  // Both point into this object.
  CertBlob Blob() const { return {der.data(), static_cast<uint32_t>(der.size()), Pin()}; }
  DeviceInfo Device() const { return {provider, container.c_str(), Pin()}; }

  const wchar_t* provider = nullptr;
  std::wstring container;
  std::wstring pin;
};

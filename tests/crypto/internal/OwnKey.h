// Keys in the built-in provider's containers, for the tests of the facade.
#pragma once

#include "asn1/AsnObject.h"
#include "certdata/Common.h"
#include "tests/support/Files.h"
#include "tests/support/ProviderNames.h"
#include "tests/support/Results.h"

/// A new key in a new container. The texts must outlive it.
struct OwnKey {
  explicit OwnKey(const DeviceInfo& place, uint32_t keySpec = ZORV_KEY_SIGNATURE);

  std::string PublicKeyFile() const;
  /// A DER certificate for the key, issued by OpenSSL.
  Bytes Certify() const;
  /// Whether a signature with this PIN comes about; one that does not verify fails the test.
  bool Signs(const wchar_t* pin) const;

  DeviceInfo device;
  AsnObject<SubjectPublicKeyInfo> publicKey;
};

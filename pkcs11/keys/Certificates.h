// The certificates on a token. Their CKA_LABEL names their store.
#pragma once

#include <string_view>

#include "pkcs11/objects/Objects.h"

namespace pkcs11 {

/// The store of the holder's own certificates, each of which belongs to a container.
inline constexpr std::string_view kOwnStore = "MY";

/// `store` is kOwnStore, "ROOT" or "AddressBook". For the first, `container` must hold the certificate's key.
void installCertToStore(HardwareEDS& token, ByteView der, std::string_view store, std::string_view container);

Bytes getCertificateByContainerName(HardwareEDS& token, std::string_view label);

void deleteCertificate(HardwareEDS& token, ByteView der);

/// Reads the certificates of one store, all of them.
class TokenCertificates {
 public:
  TokenCertificates(HardwareEDS& token, std::string_view store);

  size_t getCountTokenCert() const { return objectHandles_.size(); }

  /// Fails after the last.
  Bytes getNextTokenCert();

 private:
  HardwareEDS& token_;
  Handles objectHandles_;
  size_t next_ = 0;
};

}  // namespace pkcs11

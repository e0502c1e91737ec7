#pragma once

#include <map>

#include "certdata/ParsedCert.h"

/// Finds the signers' certificates in one message, which must outlive it. Each is parsed once, however many
/// signers name it. For one thread.
class MessageCerts {
 public:
  explicit MessageCerts(const SignedData& message);

  /// As Common::GetSignerCertSignData.
  CertPtr FindFor(const SignerInfo& signer);

 private:
  struct Entry {
    const Certificate* value;
    CertPtr parsed;
  };

  std::map<std::string, Entry> byIssuerAndSerial_;
};

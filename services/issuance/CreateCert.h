// X.509 v3 certificates from requests. Both classes give the DER and raise on failure; the export has checked
// the records' pointers.
#pragma once

#include "base/Bytes.h"
#include "zorv/issuance.h"

class CreateSelfSignedCertClass {
 public:
  CreateSelfSignedCertClass() = delete;

  static Bytes CreateCert(const SelfSignCertParam& param);
};

class CreateUserCertClass {
 public:
  CreateUserCertClass() = delete;

  static Bytes CreateCert(const CertBlob& issuer, const UserCertParam& param);
};

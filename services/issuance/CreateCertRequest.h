#pragma once

#include "asn1/AsnObject.h"
#include "zorv/issuance.h"

class CreateCertRequestClass {
 public:
  CreateCertRequestClass() = delete;

  /// Makes or opens the key pair and gives the DER of its request. Raises on failure.
  static Bytes CreateCertRequest(const KeyParam& keyParam, const CertRequestParam& param);

  /// Whether the request was signed with the key that it carries.
  static bool CheckCertReqSignature(const CertificationRequest& request);
};

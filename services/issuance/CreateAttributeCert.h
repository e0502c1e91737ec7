#pragma once

#include "base/Bytes.h"
#include "zorv/issuance.h"

class CreateAttrCertClass {
 public:
  CreateAttrCertClass() = delete;

  /// The DER of an attribute certificate (RFC 5755). Raises on failure.
  static Bytes CreateAttrCert(const CertBlob& issuer, const AttrCertParam& param);
};

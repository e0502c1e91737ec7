#pragma once

#include "base/Bytes.h"
#include "zorv/issuance.h"

class CreateCRLClass {
 public:
  CreateCRLClass() = delete;

  /// The DER of a version 2 CRL. Raises on failure.
  static Bytes CreateCRL(const CrlParam& param, const CertBlob& issuer);
};

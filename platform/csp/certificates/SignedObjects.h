// What the provider reads of certificates and CRLs (RFC 5280 4.1, 5.1). The rest of them is not checked, and
// results point into the input.
#pragma once

#include "platform/csp/api/Certificates.h"
#include "platform/csp/keys/PublicKeyInfo.h"

namespace csp {

struct SignedFrame {
  /// Without anything that followed the object.
  ByteView encoding;
  ByteView signedPart;
  std::string signatureOid;
  CRYPT_BIT_BLOB signature;
};

struct CertificateParts {
  SignedFrame frame;
  /// Its key is left empty; see `key`.
  CERT_INFO info;
  PublicKeyParts key;
};

struct CrlParts {
  SignedFrame frame;
  ByteView issuer;
  /// The encoded Extensions; empty when there are none.
  ByteView extensions;
};

std::optional<CertificateParts> ParseCertificate(ByteView der);
std::optional<CrlParts> ParseCrl(ByteView der);

/// Equal for two CRLs exactly when one takes the other's place in a store: they have the same issuer,
/// authority key identifier, issuing distribution point and kind (base or delta).
Bytes CrlSeries(const CrlParts& crl);

}  // namespace csp

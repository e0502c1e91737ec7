// The request of the OCSP client. Both functions record their codes and raise.
#pragma once

#include "certdata/ParsedCert.h"

struct OcspQuestion {
  AsnObject<CertID> certId;
  /// Whose key `certId` names. Found by its name and key identifier, so it may be a namesake of the real one.
  CertPtr issuer;
};

/// With the hash of the certificate's own signature. Looks for a null `issuer`, over the network if need be.
OcspQuestion CreateCertId(const CertPtr& cert, CertPtr issuer);

/// The DER of a request for this one certificate, without a nonce; signed unless `requestor` is null.
Bytes CreateOcspRequest(const CertID& id, const CertPtr& requestor);

// The request of the OCSP client. Both functions record their codes and raise.
#pragma once

#include "certdata/ParsedCert.h"

/// With the hash of the certificate's own signature. Looks for the issuer, over the network if need be.
AsnObject<CertID> CreateCertId(const CertPtr& cert);

/// The DER of a request for this one certificate, without a nonce; signed unless `requestor` is null.
Bytes CreateOcspRequest(const CertID& id, const CertPtr& requestor);

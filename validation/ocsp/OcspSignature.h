// The three fields with which both a BasicOCSPResponse and the Signature of a request end:
// signatureAlgorithm, signature and certs. They are handled as bytes, since encoding a certificate anew may
// change its signed part.
#pragma once

#include "certdata/ParsedCert.h"

/// The encodings of the three fields, one after the other; `signer` is the only certificate.
Bytes WriteSignatureFields(const AlgorithmIdentifier& algorithm, ByteView signature,
                           const ParsedCert& signer);

/// The first certificate in the encoding of such a structure, or null.
CertPtr FirstCarriedCert(ByteView structure);

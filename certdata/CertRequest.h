// Reading a PKCS #10 request. Nothing here checks its signature.
#pragma once

#include "asn1/AsnObject.h"
#include "certdata/extensions/ExtensionRecords.h"

/// Takes DER, or Base64 between the request's header lines. Raises after Error::BadRequestData.
AsnObject<CertificationRequest> DecodeRequest(ByteView data);

/// From the first attribute of type oid::kRequestExtensions; null when there is none or it does not decode.
RecordPtr<CertExtensions> RequestedExtensions(const CertificationRequest& request);

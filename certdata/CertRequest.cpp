/*
 * Decodes a certification request from binary or Base64 input, and picks the requested extensions
 * out of its attributes.
 */
#include "certdata/CertRequest.h"

#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/extensions/CertExtensions.h"
#include "runtime/text/Zorv_base64.h"

AsnObject<CertificationRequest> DecodeRequest(ByteView data) {
  const DerInput input(data, CRYPT_STRING_BASE64REQUESTHEADER);
  return DecodeOrFail<CertificationRequest>(input.View(), Error::BadRequestData);
}

RecordPtr<CertExtensions> RequestedExtensions(const CertificationRequest& request) {
  for (const Attribute& attribute : Items(request.certificationRequestInfo.attributes)) {
    if (!IsOid(attribute.attrType, oid::kRequestExtensions)) continue;
    const auto values = Items(attribute.attrValues);
    // The first matching attribute decides: if it has no value, later ones are not tried, and of
    // several values only the first is read.
    if (values.empty()) return nullptr;
    return ExtensionsParsing::ParsingExtensions(TryDecode<Extensions>(BytesOf(values.front())).get());
  }
  return nullptr;
}

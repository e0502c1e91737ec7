/*
 * Puts an already encoded basic answer into a new response with the successful status, without
 * decoding it, so the signed content is carried as given.
 */
#pragma once

#include "asn1/AsnObject.h"
#include "base/Oids.h"

/// The OCSPResponse that carries this encoded BasicOCSPResponse.
inline AsnObject<OCSPResponse> SuccessfulOcspResponse(ByteView basicResponse) {
  auto response = AsnObject<OCSPResponse>::Create();
  response->responseStatus = OCSPResponseStatus_successful;
  ResponseBytes& body = Ensure(response->responseBytes);
  SetOid(body.responseType, oid::kOcspBasicResponse);
  SetBytes(body.response, basicResponse);
  return response;
}

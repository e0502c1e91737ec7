#pragma once

#include "certdata/ParsedCert.h"
#include "zorv/responders.h"

/// Fails (Error::BadArgument) for a status, or a reason of a revoked entry that an answer with this status
/// would carry, that RFC 6960 or RFC 5280 does not define. Reads the caller's records only as far as they go:
/// what else is wrong with them is found while the answer is made.
void RequireDefinedValues(int32_t responseStatus, const OcspCertStatusList* statuses);

/// Makes one signed OCSP answer. Borrows the caller's records, which it has not checked yet.
class OCSPResponseClass {
 public:
  OCSPResponseClass(const OcspResponderInfo& responder, const OcspCertStatusList& statuses)
      : responder_(responder), statuses_(statuses) {}

  /// The DER of the OCSPResponse. Records its codes and raises.
  Bytes CreateOcspResp(int32_t responseStatus) const;

  /// The DER of an OCSPResponse that has only a status.
  static Bytes CreateRefusal(int32_t responseStatus);

 private:
  Bytes FillBasicResponse() const;
  AsnObject<ResponseData> FillResponseData(const ParsedCert& cert) const;
  Bytes SignResponseData(ByteView data, const ParsedCert& cert) const;

  const OcspResponderInfo& responder_;
  const OcspCertStatusList& statuses_;
};

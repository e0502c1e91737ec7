#pragma once

#include "certdata/ParsedCert.h"
#include "zorv/responders.h"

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

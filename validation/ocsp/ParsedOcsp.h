#pragma once

#include <memory>
#include <optional>

#include "certdata/ParsedCert.h"

class ParsedOcsp;
using OcspPtr = std::shared_ptr<const ParsedOcsp>;

/// A BasicOCSPResponse, live or stored, decoded once and immutable. It only reports what the answer says, and
/// only of its first single response: ResponderCheck.h tells whether to believe it.
class ParsedOcsp {
 public:
  /// Null unless `ber` begins with a BasicOCSPResponse. Records no error.
  static OcspPtr Parse(ByteView ber);
  /// A copy of a value that was decoded as part of something else. Prefer Parse where the bytes are at hand:
  /// encoding anew spoils a signature over bytes that were not DER.
  static OcspPtr From(const BasicOCSPResponse& value) { return Parse(TryEncode(value)); }
  /// The answer inside; null when there is none or it does not decode. The responseType is not examined.
  static OcspPtr Inside(const OCSPResponse& response);

  /// Use Parse.
  ParsedOcsp(AsnObject<BasicOCSPResponse> value, ByteView encoding);
  ParsedOcsp(const ParsedOcsp&) = delete;
  ParsedOcsp& operator=(const ParsedOcsp&) = delete;

  const BasicOCSPResponse& Value() const { return *value_; }
  const ResponseData& Fields() const { return value_->tbsResponseData; }
  /// The whole answer, exactly as it came.
  ByteView Der() const { return der_; }
  /// The first certificate that it carries, or null.
  const CertPtr& FirstCert() const { return firstCert_; }
  /// Null for an answer about no certificate.
  const SingleResponse* FirstResponse() const;

  /// Whether its whole CertID is that of `cert` under `issuer`.
  bool IsAbout(const ParsedCert& cert, const ParsedCert& issuer) const;
  /// kNotRevoked for good, the reason for revoked, otherwise kRevocationUndecided.
  int32_t GetRevokeStatus() const;
  /// thisUpdate. Both give nothing for a time that is absent or malformed.
  std::optional<FILETIME> GetOcspTime() const;
  std::optional<FILETIME> NextUpdate() const;

  /// Over the bytes as they came.
  bool IsSignedBy(const ParsedCert& responder) const;

 private:
  AsnObject<BasicOCSPResponse> value_;
  Bytes der_;
  CertPtr firstCert_;
};

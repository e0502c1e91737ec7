/*
 * Decodes a BasicOCSPResponse and reports what its first single response says. Parse keeps two
 * forms side by side: the decoded value for reading fields, and the received bytes for the
 * signature check. Later single responses are ignored. The accessors cope with an empty response
 * list themselves, giving null, false, no time or kRevocationUndecided.
 */
#include "validation/ocsp/ParsedOcsp.h"

#include "crypto/facade/SignedBytes.h"
#include "runtime/time/Zorv_time.h"
#include "validation/RevocationReason.h"
#include "validation/ocsp/CertId.h"
#include "validation/ocsp/OcspSignature.h"

OcspPtr ParsedOcsp::Parse(ByteView ber) {
  auto value = TryDecode<BasicOCSPResponse>(ber);
  // The check for children guarantees the first element that IsSignedBy takes without looking.
  if (!value || ber::Children(ber).empty()) return nullptr;
  return std::make_shared<const ParsedOcsp>(std::move(value), ber::ReadElement(ber).value().encoding);
}

OcspPtr ParsedOcsp::Inside(const OCSPResponse& response) {
  return response.responseBytes ? Parse(BytesOf(response.responseBytes->response)) : nullptr;
}

// Copies the bytes, so `der_` does not depend on the caller's buffer.
ParsedOcsp::ParsedOcsp(AsnObject<BasicOCSPResponse> value, ByteView encoding)
    : value_(std::move(value)), der_(ToBytes(encoding)), firstCert_(FirstCarriedCert(encoding)) {}

const SingleResponse* ParsedOcsp::FirstResponse() const {
  const auto responses = Items(Fields().responses);
  return responses.empty() ? nullptr : &responses.front();
}

bool ParsedOcsp::IsAbout(const ParsedCert& cert, const ParsedCert& issuer) const {
  return FirstResponse() && NamesCertificate(FirstResponse()->certID, cert, issuer);
}

int32_t ParsedOcsp::GetRevokeStatus() const {
  if (!FirstResponse()) return kRevocationUndecided;
  const CertStatus& status = FirstResponse()->certStatus;
  if (status.present == CertStatus_PR_revoked) return ReportedReason(status.choice.revoked.revocationReason);
  return status.present == CertStatus_PR_good ? kNotRevoked : kRevocationUndecided;
}

std::optional<FILETIME> ParsedOcsp::GetOcspTime() const {
  if (!FirstResponse()) return std::nullopt;
  return Zorv_time::CheckedGeneralizedTime(FirstResponse()->thisUpdate);
}

std::optional<FILETIME> ParsedOcsp::NextUpdate() const {
  if (!FirstResponse() || !FirstResponse()->nextUpdate) return std::nullopt;
  return Zorv_time::CheckedGeneralizedTime(*FirstResponse()->nextUpdate);
}

bool ParsedOcsp::IsSignedBy(const ParsedCert& responder) const {
  // The first element is tbsResponseData as received; encoding the decoded value again could give
  // other bytes than the responder signed.
  return VerifySignedBytes(responder.PublicKey(), ber::Children(der_).front().encoding,
                           {OidText(value_->signatureAlgorithm.algorithm), BytesOf(value_->signature)});
}

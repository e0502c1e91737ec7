#pragma once

#include "certdata/Common.h"
#include "validation/RevocationReason.h"
#include "validation/ocsp/OcspRequest.h"
#include "validation/ocsp/ParsedOcsp.h"

struct OcspOptions {
  /// Signs the request; its key must need no PIN.
  CertPtr requestorCert = nullptr;
  /// Refuses a delegated responder without the no-check extension, instead of checking it against CRLs.
  bool requireNoCheck = false;
  /// From the certificate's validated path. Without it the issuer is looked for, and a second download need
  /// not bring what the first one did.
  CertPtr issuer = nullptr;
};

/// Asks the responders of one certificate about it and checks the answer, as zorv/ocsp.h describes. For a
/// stored answer, see ParsedOcsp.h and ResponderCheck.h.
class OcspManagment {
 public:
  explicit OcspManagment(CertPtr cert, OcspOptions options = {})
      : cert_(std::move(cert)), options_(std::move(options)) {}

  /// One exchange; records why it fails. True also when the responder refuses: see GetResponseStatus.
  bool VerifyCertByOcsp();

  /// The step at which the exchange failed; Error::None for an answer that does not decode.
  Error LastError() const { return lastError_; }

  // ---- After an exchange that gave true ----

  /// An OCSPResponseStatus_ value.
  long GetResponseStatus() const { return response_->responseStatus; }
  const OCSPResponse& GetOCSPResponse() const { return *response_; }
  /// The answer, which has passed all checks; null after a refusal.
  const OcspPtr& GetBasicOCSPResponse() const { return answer_; }
  /// kNotRevoked, a CRLReason, or kRevocationUndecided.
  int32_t GetRevokeStatus() const { return answer_ ? answer_->GetRevokeStatus() : kRevocationUndecided; }

  ByteView GetRequestByte() const { return request_; }
  /// Exactly as received.
  ByteView GetResponseByte() const { return responseBytes_; }

 private:
  void PrepareRequest();
  void GetOcspResponse();
  OcspPtr CheckedAnswer();
  bool IsAboutOurCert(const ParsedOcsp& answer) const;
  CertPtr FindOcspCertByStore(const ResponderID& id) const;
  /// Require that also sets LastError.
  void RequireStep(bool condition, Error code, std::source_location where = std::source_location::current());

  CertPtr cert_;
  OcspOptions options_;
  OcspQuestion question_;
  Bytes request_;
  Bytes responseBytes_;
  AsnObject<OCSPResponse> response_;
  OcspPtr answer_;
  Error lastError_ = Error::None;
};

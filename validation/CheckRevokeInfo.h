#pragma once

#include <set>
#include <vector>

#include "certdata/Common.h"
#include "runtime/errors/Error.h"
#include "validation/RevocationReason.h"
#include "validation/ocsp/ParsedOcsp.h"

/// The responder refused to answer. The catalogue has no message for this code.
inline constexpr Error OCSP_RESP_ERROR_STATUS{7045};
inline constexpr Error OCSP_RESP_UNKNOWN_STATUS = Error::OcspStatusUnknown;

/// The revocation status of one certificate, now: by OCSP, and by CRLs only when OCSP gives no verdict. Keeps
/// the evidence that decided. Threads may fill different objects at once.
class CheckRevokeInfo {
 public:
  /// `anchor` and `issuer` are from the certificate's chain; a null one is looked for. `carried` CRLs, from a
  /// signed message, are weighed beside the stored ones (CrlFinder). Leaves the thread's error record alone,
  /// so it can be the whole body of a worker.
  void CheckRevoke(const CertPtr& cert, const CertPtr& anchor = nullptr, const CertPtr& issuer = nullptr,
                   const std::vector<CrlPtr>& carried = {});

  /// kNotRevoked, a CRLReason, or kRevocationUndecided.
  int32_t GetRevStatus() const { return revStatus_; }
  /// Null unless OCSP decided.
  const OcspPtr& GetOcspResp() const { return ocspResponse_; }
  /// Empty unless CRLs decided.
  const std::vector<CrlPtr>& GetCertLists() const { return crls_; }
  /// Why OCSP gave no verdict, Error::None standing for an answer that did not decode; and why the CRLs gave
  /// none, where a code says so (CrlManagment::UndecidedBecause).
  const std::set<Error>& GetUnknownStatus() const { return unknownStatus_; }

 private:
  void AskResponder(const CertPtr& cert, const CertPtr& issuer);
  void ConsultCrls(const CertPtr& cert, const CertPtr& anchor, const std::vector<CrlPtr>& carried);

  int32_t revStatus_ = kRevocationUndecided;
  std::vector<CrlPtr> crls_;
  OcspPtr ocspResponse_;
  std::set<Error> unknownStatus_;
};

// Which certificates a CRL speaks for (RFC 5280 6.3.3 b). Nothing here checks a signature or a date.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "validation/crl/CrlObject.h"

/// One place where the CRLs of a certificate are issued. Borrows the certificate.
class CrlPoint {
 public:
  /// The certificate's distribution points, in their order. Without that extension, one nameless point.
  static std::vector<CrlPoint> AllOf(const ParsedCert& cert);

  /// Null for the point of a certificate that names none.
  const DistrPoint* Record() const { return record_; }
  /// The point's cRLIssuer, or else the certificate's issuer.
  const ParsedName& ExpectedIssuer() const { return crlIssuer_ ? *crlIssuer_ : cert_->Issuer(); }

  /// Whether the CRL has the right issuer, a scope that covers the certificate at this point, and no critical
  /// extension that we don't know.
  bool IsServedBy(const CrlObject& crl) const;

 private:
  explicit CrlPoint(const ParsedCert& cert) : cert_(&cert) {}
  CrlPoint(const ParsedCert& cert, const DistributionPoint& point, const DistrPoint& record);

  bool VerifyIssuer(const CrlObject& crl) const;
  bool VerifyScope(const ParsedCrl& crl) const;
  bool SharesName(const DistributionPointName& name, const ParsedCrl& crl) const;

  const ParsedCert* cert_;
  const DistrPoint* record_ = nullptr;
  std::optional<ParsedName> crlIssuer_;
  std::set<std::string> names_;
};

struct CrlFinding {
  /// The reasons that the CRL covers. "Not revoked" is proved only by findings that add up to kAllReasons.
  uint32_t reasons = 0;
  CrlEntryStatus status;
};

/// For a CRL that is kept as a proof: what it says of `cert`. Nothing unless it is a complete CRL that serves
/// one of the certificate's points.
std::optional<CrlFinding> ConsultCompleteCrl(const ParsedCert& cert, const CrlPtr& crl);

/// Whether the serial number is listed, whoever the CRL is from or for. Not enough for a verdict.
bool IsCertRevokedByCrl(const ParsedCert& cert, const ParsedCrl& crl);

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "certdata/ParsedCert.h"
#include "certdata/ParsedCrl.h"
#include "validation/RevocationReason.h"

/// A reasons mask holds the two octets of a ReasonFlags, the first in the low byte.
inline constexpr uint32_t kAllReasons = 0x80FF;
inline constexpr uint32_t kUnusedReason = 0x80;

/// Whether the mask has every reason. No distribution point sets `unused`, so it is not waited for.
inline bool CoversAllReasons(uint32_t mask) {
  return ((mask | kUnusedReason) & kAllReasons) == kAllReasons;
}

struct CrlEntryStatus {
  /// Zero unless the certificate is listed.
  FILETIME revocationTime{};
  /// The entry's reason; kNotRevoked without an entry; kRevocationUndecided when the entry cannot be
  /// understood.
  int32_t reason = kNotRevoked;
};

/// A CRL as it serves one distribution point. Cheap to make and to copy, since the CRL and its index are
/// shared. It only reports what the CRL says: signature, issuer and scope are for its user to check.
class CrlObject {
 public:
  /// `crl` is not null; `point` may be.
  CrlObject(CrlPtr crl, const DistrPoint* point);

  const CrlPtr& GetCertList() const { return crl_; }
  const ParsedName& GetCrlIssuer() const { return crl_->Issuer(); }

  /// The reasons that the CRL covers for the point (RFC 5280 6.3.3 d).
  uint32_t InterimReasonsMask() const { return interimReasonsMask_; }

  bool IsDeltaCrl() const { return crl_->IsDelta(); }
  bool IsInderectCRL() const { return crl_->IsIndirect(); }
  /// Whether it has a freshest-CRL extension.
  bool NeedingDeltaCRL() const;
  std::set<std::wstring> GetDeltaCrlAddress() const;

  /// Whether it is current now, whatever time a caller validates for.
  bool IsCRLTimeValidity() const;
  /// Whether a critical extension of the CRL is unknown or does not decode, or an entry cannot be processed
  /// (RevokedIndex::HasUnprocessableEntry).
  bool IsIncludeNotInterpretedExts() const;
  /// The DER of the first whole Extension of this type; empty when there is none.
  Bytes GetCrlExtEncode(std::string_view oid) const;

  /// An indirect CRL answers from the entries of the certificate's issuer; any other by the serial number
  /// alone.
  CrlEntryStatus CheckRevokeStatus(const ParsedCert& cert) const;

 private:
  CrlPtr crl_;
  uint32_t interimReasonsMask_;
};

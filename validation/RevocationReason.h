// A revocation status as one number: a CRLReason (RFC 5280 5.3.1), or one of two negative values.
#pragma once

#include <cstdint>

inline constexpr int32_t kRevocationUndecided = -2;
inline constexpr int32_t kNotRevoked = -1;
inline constexpr int32_t kReasonUnspecified = 0;
inline constexpr int32_t kReasonCertificateHold = 6;
inline constexpr int32_t kReasonRemoveFromCrl = 8;
inline constexpr int32_t kLastReason = 10;

/// Whether RFC 5280 5.3.1 defines `reason`, which leaves 7 unused. Only such a reason is ever written.
constexpr bool IsCrlReason(int64_t reason) {
  return reason >= kReasonUnspecified && reason <= kLastReason && reason != 7;
}

/// The status of a revoked certificate for an encoded reason, which may be absent. No encoded number can make
/// it read as "not revoked".
inline int32_t ReportedReason(const long* encoded) {
  const bool known = encoded && *encoded >= kReasonUnspecified && *encoded <= kLastReason;
  return known ? static_cast<int32_t>(*encoded) : kReasonUnspecified;
}

#pragma once

#include <cstdint>

#include "zorv/types.h"

struct RevokedCertificate;

/// What one entry of a CRL says. Which issuer it belongs to depends on the entries before it: see
/// RevokedIndex.
struct CertRevInfo {
  explicit CertRevInfo(const RevokedCertificate& entry);

  FILETIME revocationTime{};
  /// Always 0 to 10: a reason that is absent, malformed or outside that range reads as unspecified.
  int32_t reason = 0;
  /// RFC 5280 5.3: the entry must then not be used.
  bool hasUnknownCriticalExtension = false;
};

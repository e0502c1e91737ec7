#pragma once

#include "base/Bytes.h"
#include "zorv/revocation.h"

/// A holder's request to revoke a certificate. Both operations raise.
class CertRevokeClass {
 public:
  CertRevokeClass() = delete;

  static Bytes CreateRevokeRequest(const CertRevokeInfo& info);
  /// Fills a zeroed record, which can be released whatever happens.
  static void ParseRevokeRequest(ByteView message, CertRevokeInfo& info);
};

void FreeResourse(CertRevokeInfo& info);

#pragma once

#include "base/Bytes.h"
#include "zorv/revocation.h"

/// An authority's signed answer to a revocation request. Both operations raise.
class CertRevokeResponseClass {
 public:
  CertRevokeResponseClass() = delete;

  /// `info` has a status and a signer's certificate.
  static Bytes CreateRevokeResponse(const RevokeResponseInfo& info);
  /// Fills a zeroed record, which can be released whatever happens.
  static void ParseRevokeResponse(ByteView message, RevokeResponseInfo& info);
};

void FreeResourse(RevokedCertInfoStruct& info);
void FreeResourse(RevokeResponseInfo& info);

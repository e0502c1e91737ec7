/*
 * Declares how a parsed certificate becomes the public record and how that record's contents are
 * freed.
 */
#pragma once

#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "zorv/certificates.h"

void FreeResourse(CertificateExtendedInfo& info);

class CertificateParsing {
 public:
  CertificateParsing() = delete;

  /// Never null.
  static RecordPtr<CertificateExtendedInfo> FormatCertificateInfoStruct(const ParsedCert& cert);
};

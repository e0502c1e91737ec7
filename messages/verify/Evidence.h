#pragma once

#include <memory>
#include <vector>

#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "zorv/verification.h"

class ParsedOcsp;
struct RevocationValues;

/// Certificates and revocation proofs that go with a signature.
struct Evidence {
  CertList certs;
  std::vector<std::shared_ptr<const ParsedOcsp>> ocspResponses;
  std::vector<CrlPtr> crls;

  /// Null adds nothing.
  void Add(const RevocationValues* values);

  /// Stores the first OCSP answer about the serial number of `cert` and the first CRL of its issuer, where
  /// there are such. For display: neither is checked.
  void DescribeProofs(const ParsedCert& cert, CertProofInfo& info) const;
};

/// A record with only the serial number filled.
RecordPtr<CertProofInfo> NewCertProofInfo(const ParsedCert& cert);
void FreeResourse(CertProofInfo& info);

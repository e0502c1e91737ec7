// Service 5: the requester lists the certificates that may have signed.
#pragma once

#include <set>
#include <string>

#include "certdata/ParsedCert.h"
#include "certdata/names/CertRdn.h"

class AuthorityList {
 public:
  /// From the authority entry; without one, or for null, the list admits nobody. Raises a Refusal when there
  /// are several.
  explicit AuthorityList(const GeneralNames* requester);

  /// Whether the certificate has the listed issuer and one of the serial numbers, octet for octet.
  bool VerifyPrivilege(const ParsedCert& cert) const;

 private:
  RecordPtr<Cert_RDN> issuer_;
  /// Hexadecimal, in lower case.
  std::set<std::string> serials_;
};

/// Replaces the list, in what an answer echoes, by the mark that it has been checked.
void UpdateRequesterInfo(GeneralNames*& requester);

#pragma once

#include <optional>

#include "certdata/names/NameConstraintChecker.h"
#include "validation/path/CertChain.h"

/// Judges a path that has been found (RFC 5280 6.1). It borrows its arguments and serves for one Check.
class PathChecker {
 public:
  PathChecker(const CertPath& path, const ChainOptions& options, CrlSession& crlSession);

  /// Every certificate gets its first fault; policies are processed only when there is none.
  CertChain Check();

 private:
  struct Fault {
    uint32_t trustBit;
    Error code;
  };
  using Finding = std::optional<Fault>;

  // `index` counts from the top of the path.
  Finding FirstFault(size_t index);
  Finding CheckTrust(size_t index);
  Finding CheckSignature(size_t index);
  Finding CheckValidity(size_t index);
  Finding CheckCriticalExtensions(size_t index);
  Finding CheckBasicConstraints(size_t index);
  Finding CheckKeyUsage(size_t index);
  Finding ApplyNameConstraints(size_t index);
  Finding CheckRevocation(size_t index);
  /// For an index at and above which nothing has failed.
  void OfferAsCrlSigner(size_t index);

  const ParsedCert& CertAt(size_t index) const { return *path_.certs[index]; }
  bool IsEndCertificate(size_t index) const { return index + 1 == path_.certs.size(); }
  int64_t CountAuthoritiesBelow(size_t index) const;

  const CertPath& path_;
  const ChainOptions& options_;
  CrlSession& crlSession_;
  const FILETIME time_;
  NameConstraintChecker nameConstraints_;
  /// The certificates so far are those that a CRL signer's own validation would find, and are valid now.
  bool standsForCrlSigners_;
};

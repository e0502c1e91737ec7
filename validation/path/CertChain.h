// What goes into Common::GetCertificateChain, and what comes out.
#pragma once

#include <optional>
#include <vector>

#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "runtime/errors/Error.h"
#include "zorv/chains.h"

class CrlSession;

// The bits of CertChain::trustStatus.
inline constexpr uint32_t kTrustNotTimeValid = 0x1;
inline constexpr uint32_t kTrustRevoked = 0x4;
inline constexpr uint32_t kTrustSignatureInvalid = 0x8;
inline constexpr uint32_t kTrustWrongUsage = 0x10;
inline constexpr uint32_t kTrustUntrustedRoot = 0x20;
inline constexpr uint32_t kTrustRevocationUnknown = 0x40;
inline constexpr uint32_t kTrustCyclic = 0x80;
inline constexpr uint32_t kTrustPolicyViolated = 0x200;
inline constexpr uint32_t kTrustBasicConstraintsViolated = 0x400;
inline constexpr uint32_t kTrustNameConstraintsViolated = 0x800;
inline constexpr uint32_t kTrustNotQualified = 0x2000;
inline constexpr uint32_t kTrustPartialChain = 0x10000;
inline constexpr uint32_t kTrustUnsupportedExtension = 0x8000000;
/// In place of kTrustSignatureInvalid: nothing here checks the signature, which is not known to be broken.
inline constexpr uint32_t kTrustAlgorithmUnknown = 0x20000000;

/// `{}` validates now, from the stores alone, for any policy and without a revocation check.
struct ChainOptions {
  /// Untrusted certificates that join the issuer search; see ParseCertificates.
  CertList extraCerts = {};
  std::optional<FILETIME> time = {};
  /// Checks every certificate below the root against CRLs that are current now, whatever `time` is.
  bool checkCrl = false;
  const CheckPolicyParam* policy = nullptr;
  /// For the path of a CRL's signer.
  bool requireCrlSignOnLeaf = false;
  /// Set by a CRL check for the chains that it needs itself.
  CrlSession* crlSession = nullptr;
  /// For a path that stored proofs must supply: issuers are chosen as of `time`, not of now, and none is
  /// downloaded.
  bool fromProofs = false;
};

/// The certificates of a certificate-values attribute, in their order; none for null.
CertList ParseCertificates(const CertificateValues* values);

/// A path as found, before any check.
struct CertPath {
  enum class End { SelfIssued, Incomplete, Cyclic };

  /// The highest certificate first, the end certificate last; never empty.
  CertList certs;
  End end = End::Incomplete;
};

struct CertChainElement {
  CertPtr certificate;
  /// The first check that it failed.
  Error code = Error::None;
};

struct CertChain {
  /// The end certificate first; last the root, or the highest certificate found.
  std::vector<CertChainElement> elements;
  /// 0 for a valid path.
  uint32_t trustStatus = 0;

  const CertPtr& Anchor() const { return elements.back().certificate; }
  /// The certificates above `position`, the nearest first.
  CertList IssuersOf(size_t position) const {
    CertList issuers;
    while (++position < elements.size()) issuers.push_back(elements[position].certificate);
    return issuers;
  }

  /// Notes a fault of the element at `position`.
  void Reject(size_t position, uint32_t trustBit, Error code) {
    elements.at(position).code = code;
    trustStatus |= trustBit;
  }
};

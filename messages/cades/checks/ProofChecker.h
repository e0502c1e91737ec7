#pragma once

#include <optional>
#include <vector>

#include "messages/cades/proofs/RevocationProof.h"
#include "messages/verify/AdvancedAttribStruct.h"
#include "validation/path/CertChain.h"

/// Checks certificates against the proofs of one signer or one token, as of one moment and without the
/// network. Each check records why it fails, and raises.
///
/// The checks of chains only note which revocation proofs they rely on. They prove nothing until
/// CheckRevocationValues, CheckRevocationRefs and CheckProofOcspCerts have passed too, in this order.
class ProofChecker {
 public:
  /// `attrs` outlives the object. With `signedAt`, revocation proofs must reach that time.
  ProofChecker(const AdvancedAttribStruct& attrs, FILETIME moment, std::optional<FILETIME> signedAt);

  /// `chain` receives the signer's chain, valid or not. The signer's certificate must also be valid at
  /// `signedAt`, the time of the signature stamp, with its fraction of a second.
  void CheckProofSignerCert(const CertPtr& signer, CertChain& chain);
  /// References are needed from position `firstReferenced` of the chain on. Whether the authority's own
  /// certificate was revoked is not checked.
  void CheckProofTspCert(const CertPtr& tsa, size_t firstReferenced);
  /// That the signed ESS attribute names `cert`.
  void CheckSigningCertificate(const ParsedCert& cert) const;

  void CheckRevocationValues();
  void CheckRevocationRefs() const;
  void CheckProofOcspCerts() const;

 private:
  struct UsedProof {
    RevocationProof proof;
    /// Above the certificate that it speaks for, the nearest first.
    CertList issuers;
  };

  ChainOptions AtTheMoment() const { return {.extraCerts = certs_, .time = moment_, .fromProofs = true}; }
  void CheckIncludedCertsInCertValues(const CertChain& chain) const;
  void CheckCertificatesRefs(const CertChain& chain, size_t first) const;
  bool FindRevValueForCertChain(CertChain& chain, size_t first);
  void CheckCrl(const ParsedCrl& crl, const CertList& issuers) const;
  void CheckAnswer(const ParsedOcsp& answer, const CertPtr& issuer);

  const AdvancedAttribStruct& attrs_;
  const FILETIME moment_;
  const std::optional<FILETIME> signedAt_;
  const CertList certs_;
  const RevocationProofs proofs_;
  std::vector<UsedProof> used_;
  CertList ocspResponderCerts_;
};

/// The certificate values of a signer, as issuers for a chain. None when there are absurdly many, since each
/// may cost a path validation.
CertList BoundedCertValues(const AdvancedAttribStruct& attrs);

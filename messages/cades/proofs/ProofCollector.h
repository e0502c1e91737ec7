#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/cades/proofs/ProofSet.h"
#include "messages/timestamp/TspManagment.h"
#include "validation/path/CertChain.h"

/// Whether a chain's end certificate gets a reference. It needs none where it is the signer of the very
/// SignerInfo that holds the proofs, whose ESS attribute names it.
enum class EndCertRef { Omitted, Included };

/// Gathers the proofs for a chain, and the chains of the OCSP responders that vouch for it. Uses the network,
/// and may wait for a responder's clock once for each certificate. Everything here raises.
class ProofCollector {
 public:
  /// `signedAt` is the time of the signature time stamp, which the proofs must reach. The `carried` CRLs, of
  /// the message that gets the proofs, count beside the stored ones (CrlFinder): a CRL older than one of
  /// them is no proof.
  explicit ProofCollector(std::optional<FILETIME> signedAt = {}, std::vector<CrlPtr> carried = {})
      : signedAt_(signedAt), carried_(std::move(carried)) {}

  ProofSet CreateAdvancedAttrForSignerCertChain(const CertChain& chain) const;
  /// The authority's own certificate gets no revocation proof.
  ProofSet GetTimeStampAdvancedAttr(const TspManagment& stamp, EndCertRef tsaRef) const;

 private:
  void AddChain(ProofSet& set, const CertChain& chain, size_t firstProved, EndCertRef endRef) const;
  void CreateAdvancedAttrForOCSPCerts(ProofSet& set) const;
  void AddRevocationProofs(ProofSet& set, const CertChain& chain, size_t position) const;
  RevocationProofs GetCertRevValue(const CertChain& chain, size_t position) const;
  OcspPtr AskForRecentAnswer(const CertPtr& cert) const;

  std::optional<FILETIME> signedAt_;
  std::vector<CrlPtr> carried_;
};

/// The CRLs that a signer of `message` already has: those of the message's crls field and then of the
/// signer's revocation values, kMostCarriedCrls at most. Nothing is verified.
std::vector<CrlPtr> CarriedCrls(const SignedData& message, const SignerInfo& signer);

/// The token with the proofs for its authority in its SignerInfo, and without its certificates, which then
/// travel among the proofs. Raises.
AsnObject<ContentInfo> UpgradeTimeStamp(const TspManagment& stamp, const ProofSet& tsaProofs,
                                        const std::string& hashOid);

#pragma once

#include <vector>

#include "runtime/CallerMemory.h"
#include "validation/crl/CrlSession.h"
#include "zorv/crl.h"

struct CrlPair;

inline void FreeResourse(CrlRevokedInfo&) {}

/// Decides from CRLs that are current now whether one certificate is revoked (RFC 5280 6.3), each the newest
/// of its series that is known (CrlFinder). Records no codes of its own. For CRLs that are kept as proofs,
/// see CrlScope.h and CrlSignature.h.
class CrlManagment {
 public:
  /// `anchor` is the root of the certificate's chain, under which the signers of its CRLs must be too. When
  /// it is null it is looked for, and a certificate whose signatures lead to no root stays undecided.
  explicit CrlManagment(CertPtr cert, CertPtr anchor = nullptr)
      : CrlManagment(std::move(cert), std::move(anchor), ownSession_) {}
  /// For one of the checks of a path.
  CrlManagment(CertPtr cert, CertPtr anchor, CrlSession& session)
      : cert_(std::move(cert)), anchor_(std::move(anchor)), session_(&session) {}
  CrlManagment(const CrlManagment&) = delete;
  CrlManagment& operator=(const CrlManagment&) = delete;

  /// CRLs to weigh beside those of the store, as CrlFinder does; before VerifyCertByCrl.
  void AlsoWeigh(std::vector<CrlPtr> carried) { carried_ = std::move(carried); }

  /// True when the status is known, be it revoked or not.
  bool VerifyCertByCrl();

  /// kNotRevoked, a CRLReason, or kRevocationUndecided.
  int32_t Reason() const { return verdict_.status.reason; }
  bool Revoked() const { return Reason() >= kReasonUnspecified; }
  /// When undecided, a code that says why, such as Error::NewerCrlNotCurrent; mostly Error::None.
  Error UndecidedBecause() const { return verdict_.undecidedBecause; }
  /// The CRLs that took part, each complete one followed by its delta.
  const std::vector<CrlPtr>& GetAllCrl() const { return verdict_.usedCrls; }
  RecordPtr<CrlRevokedInfo> FormateRevokedInfo() const;

 private:
  bool Decide();
  bool ConsultPoints();
  bool CrlProcessForPair(const CrlPair& pair);
  bool CheckCRLSignature(const ParsedCrl& crl);
  bool AcceptsSigner(const CertPtr& signer);

  /// What becomes of CRLs that the certificate under check has signed itself.
  enum class OwnCrls { NotMet, PutOff, Accepted };

  CertPtr cert_;
  CertPtr anchor_;
  CrlSession ownSession_;
  CrlSession* session_;
  std::vector<CrlPtr> carried_;
  OwnCrls ownCrls_ = OwnCrls::NotMet;
  uint32_t reasonsMask_ = 0;
  CrlVerdict verdict_;
};

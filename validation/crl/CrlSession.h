#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "certdata/Common.h"
#include "certdata/parsed/Sha256.h"
#include "runtime/errors/Error.h"
#include "validation/crl/CrlObject.h"

/// What CRLs say of one certificate.
struct CrlVerdict {
  CrlEntryStatus status;
  /// The CRLs that took part, each complete one followed by its delta.
  std::vector<CrlPtr> usedCrls;
  /// With an undecided status, the code that says why, where one does (CrlFinder::LeftOutBecause).
  Error undecidedBecause = Error::None;
};

/// What the nested checks of one validation share. A CRL counts only if its signer's path is valid, which
/// takes further CRLs: the session does each piece of that work once, and ends the recursion. It belongs to
/// one thread and one call, so that trust, time and revocation are never remembered for longer.
class CrlSession {
 public:
  /// Whether `signer` may sign CRLs and has a path to `anchor` that is valid now, CRLs included. False for a
  /// signer whose own validation is what needs the answer.
  bool TrustsSigner(const CertPtr& signer, const ParsedCert& anchor);

  /// From a path check that has found on its way all that TrustsSigner would have to find out.
  void NoteValidSigner(const ParsedCert& signer, const CertPtr& anchor);

  /// The verdict that this session has reached before, or else the one that `decide` gives.
  CrlVerdict VerdictOn(const ParsedCert& cert, const ParsedCert& anchor,
                       const std::function<CrlVerdict()>& decide);

 private:
  /// Null unless the signer's path is valid.
  CertPtr AnchorOfSigner(const CertPtr& signer);

  std::set<Sha256Value> signersInProgress_;
  std::map<Sha256Value, CertPtr> signerAnchors_;
  std::map<std::pair<Sha256Value, Sha256Value>, CrlVerdict> verdicts_;
  size_t signerPaths_ = 0;
  /// How often a signer was turned down unseen. A result that met this holds only where it was asked for.
  size_t refusals_ = 0;
};

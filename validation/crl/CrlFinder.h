#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/errors/Error.h"
#include "validation/crl/CrlScope.h"

struct CrlPair {
  CrlObject complete;
  std::optional<CrlObject> delta;
};

/// Finds the CRLs that count at one point of a certificate: in the "CA" store and among `carried`, which
/// are as good as downloaded ones but stay out of the store, and, failing those, at the point's addresses.
/// What it downloads and accepts, it installs there. Borrows its arguments.
///
/// Only the newest CRL of a series may decide (FollowsInSeries): one that is older than another of its series
/// that the finder knows of, from the store, `carried` or a download, and whose signature holds, is left out
/// even when that other one is no longer current. Otherwise a CRL served again would undo the revocations of
/// its successor once that expires.
class CrlFinder {
 public:
  using SignatureCheck = std::function<bool(const ParsedCrl&)>;

  CrlFinder(const ParsedCert& cert, const CrlPoint& point, SignatureCheck checkSignature,
            const std::vector<CrlPtr>& carried = {});

  /// For each reason the newest valid complete CRL, with its delta if it announces one; the newest first.
  /// When that delta is missing, neither the CRL nor an older one in its place is given.
  std::vector<CrlPair> FindCrlsByDistrPoint();

  /// After FindCrlsByDistrPoint: Error::NewerCrlNotCurrent when it left out a CRL that would have served,
  /// because a newer one of its series is known that is no longer current; otherwise Error::None.
  Error LeftOutBecause() const { return leftOutBecause_; }
  /// The downloads that it did not take. They count for the other points as `carried` ones.
  std::vector<CrlPtr> Refused() const;

 private:
  void AddCandidate(CrlObject crl);
  bool HasSuccessor(const CrlObject& complete) const;
  /// Whether a newer CRL of its series leaves `crl` out; notes why.
  bool IsOvertaken(const CrlObject& crl);
  std::vector<CrlPair> PairCandidates();
  std::optional<CrlObject> FindDeltaCrl(const CrlObject& complete);
  std::optional<CrlObject> GetRemoteCrlByPoint();
  /// The first download that `accept` takes; those before it join refused_.
  std::optional<CrlObject> Download(const std::set<std::wstring>& addresses,
                                    const std::function<bool(const CrlObject&)>& accept);
  bool CheckCRLCorrect(const CrlObject& crl) const;

  const ParsedCert& cert_;
  const CrlPoint& point_;
  SignatureCheck checkSignature_;
  std::vector<CrlObject> candidates_;  // the newest first; not checked yet, current or not
  std::vector<CrlObject> refused_;     // downloaded and not taken, yet a newer one among them still counts
  Error leftOutBecause_ = Error::None;
};

/*
 * Gathers the CRLs that can decide about a certificate at one distribution point, and returns
 * complete CRLs, each with a delta where it needs one. The constructor fills candidates_ from the
 * carried CRLs and the CA store, newest first and without duplicates. FindCrlsByDistrPoint pairs
 * these and downloads from the point only when no pair results. A download that fails its check
 * goes to refused_, where it can still show that another CRL is overtaken.
 */
#include "validation/crl/CrlFinder.h"

#include <algorithm>

#include "base/Oids.h"
#include "certdata/extensions/DistrPointsCodec.h"
#include "crypto/stores/StoreList.h"
#include "validation/crl/CrlDownload.h"
#include "validation/crl/CrlOrder.h"

namespace {

/// RFC 5280 6.3.3 (c).
bool VerifyDeltaScope(const CrlObject& complete, const CrlObject& delta) {
  // The extensions are compared as encoded, so a delta that states the same scope in different
  // bytes does not fit.
  const auto sameExtension = [&](const char* oid) {
    return complete.GetCrlExtEncode(oid) == delta.GetCrlExtEncode(oid);
  };
  return complete.GetCrlIssuer().Matches(delta.GetCrlIssuer(), NameMatch::AllAttributes) &&
         sameExtension(oid::kIssuingDistributionPoint) && sameExtension(oid::kAuthorityKeyIdentifier);
}

std::set<std::wstring> DeltaAddresses(const ParsedCert& cert, const CrlObject& complete) {
  std::set<std::wstring> addresses = complete.GetDeltaCrlAddress();
  if (const CRLDistrPoints* points = cert.ExtensionsOrNone().freshestCrl) addresses.merge(GetUrls(*points));
  return addresses;
}

/// For later checks; this one goes on also when the store refuses.
void Keep(const CrlObject& crl) {
  Common::InstallCRLToStore(*crl.GetCertList(), kCaStore);
}

}  // namespace

CrlFinder::CrlFinder(const ParsedCert& cert, const CrlPoint& point, SignatureCheck checkSignature,
                     const std::vector<CrlPtr>& carried)
    : cert_(cert), point_(point), checkSignature_(std::move(checkSignature)) {
  for (const CrlPtr& crl : carried) {
    // Carried CRLs may come from other issuers, so they are filtered here; the store lookup below
    // filters by the same name itself.
    if (crl->Issuer().Matches(point.ExpectedIssuer(), NameMatch::AllAttributes))
      AddCandidate(CrlObject(crl, point.Record()));
  }
  const auto store = Common::GetAllCRLFromStore(kCaStore);
  if (!store) return;
  for (const CrlPtr& crl : store->FindByName(point.ExpectedIssuer(), NameMatch::AllAttributes)) {
    AddCandidate(CrlObject(crl, point.Record()));
  }
}

// The same CRL can arrive from a message, the store and a download, so a copy with equal bytes is
// dropped. A CRL is placed before the first one that it is newer than; among equals the order of
// arrival stays, with carried ones ahead of stored ones.
void CrlFinder::AddCandidate(CrlObject crl) {
  const auto same = [&](const CrlObject& other) {
    return SameBytes(other.GetCertList()->Der(), crl.GetCertList()->Der());
  };
  if (std::ranges::any_of(candidates_, same)) return;
  const auto place = std::ranges::upper_bound(candidates_, crl, [](const CrlObject& a, const CrlObject& b) {
    return IsNewerCrl(*a.GetCertList(), *b.GetCertList());
  });
  candidates_.insert(place, std::move(crl));
}

std::vector<CrlPair> CrlFinder::FindCrlsByDistrPoint() {
  std::vector<CrlPair> pairs = PairCandidates();
  if (!pairs.empty()) return pairs;

  const auto remote = GetRemoteCrlByPoint();
  // A delta CRL cannot stand as the complete half of a pair, so one served at the point ends the
  // search.
  if (!remote || remote->IsDeltaCrl()) return {};
  // Another process may have installed a successor since this one read the store: it counts too.
  const std::vector<CrlPtr> series = Common::GetCRLSeriesFromStore(*remote->GetCertList(), kCaStore);
  for (const CrlPtr& stored : series) {
    // A stored CRL under another issuer name does not become a candidate, but it still counts in
    // the IsOlderThanAnyOf test below.
    if (stored->Issuer().Matches(point_.ExpectedIssuer(), NameMatch::AllAttributes))
      AddCandidate(CrlObject(stored, point_.Record()));
  }
  // Installing replaces: an old CRL that is served again must not evict its successor. Nor may it stand in
  // the store for later checks, which would not know of a successor that was carried or refused here.
  if (!IsOlderThanAnyOf(*remote->GetCertList(), series) && !HasSuccessor(*remote) && !IsOvertaken(*remote))
    Keep(*remote);
  // A CRL that was not kept becomes a candidate too. PairCandidates then decides about it, and may
  // set leftOutBecause_ on the way.
  AddCandidate(*remote);
  return PairCandidates();
}

std::vector<CrlPtr> CrlFinder::Refused() const {
  std::vector<CrlPtr> crls;
  crls.reserve(refused_.size());
  for (const CrlObject& crl : refused_) crls.push_back(crl.GetCertList());
  return crls;
}

// Asks for a newer complete candidate that passes the full check, of whatever series. IsOvertaken
// differs: it wants a follower in the same series with a good signature, but not one that is
// current.
bool CrlFinder::HasSuccessor(const CrlObject& complete) const {
  return std::ranges::any_of(candidates_, [&](const CrlObject& crl) {
    return !crl.IsDeltaCrl() && IsNewerCrl(*crl.GetCertList(), *complete.GetCertList()) &&
           CheckCRLCorrect(crl);
  });
}

// If CRL 6 follows CRL 5 in a series and its signature verifies, 5 is overtaken even when 6 is not
// current. In that case leftOutBecause_ becomes Error::NewerCrlNotCurrent; with a current 6 it is
// left as it was.
bool CrlFinder::IsOvertaken(const CrlObject& crl) {
  const auto firstNewer = [&](const std::vector<CrlObject>& crls) -> const CrlObject* {
    const auto found = std::ranges::find_if(crls, [&](const CrlObject& other) {
      return FollowsInSeries(*other.GetCertList(), *crl.GetCertList()) &&
             checkSignature_(*other.GetCertList());
    });
    return found == crls.end() ? nullptr : &*found;
  };
  // The candidates come newest first, so the first that verifies is the newest.
  const CrlObject* newer = firstNewer(candidates_);
  // Refused downloads are asked only when no candidate overtakes, in the order in which they were
  // fetched.
  if (!newer) newer = firstNewer(refused_);
  if (!newer) return false;
  if (!newer->IsCRLTimeValidity()) leftOutBecause_ = Error::NewerCrlNotCurrent;
  return true;
}

// An overtaken CRL still counts as newer than those of other series, as one whose delta is missing does.
std::vector<CrlPair> CrlFinder::PairCandidates() {
  std::vector<CrlPair> pairs;
  uint32_t reasonsOfNewer = 0;
  for (const CrlObject& crl : candidates_) {
    // Reasons are bits. When newer CRLs cover 0b0110, an older one for 0b0010 adds nothing and is
    // skipped, while one for 0b1010 still counts for 0b1000. A CRL with an empty mask is skipped
    // too.
    const bool superseded = (crl.InterimReasonsMask() & ~reasonsOfNewer) == 0;
    if (crl.IsDeltaCrl() || superseded || !CheckCRLCorrect(crl)) continue;
    // Only a CRL that passed the check adds its reasons, so a newer one with a bad signature
    // cannot hide older ones.
    reasonsOfNewer |= crl.InterimReasonsMask();
    if (IsOvertaken(crl)) continue;
    if (!crl.NeedingDeltaCRL()) {
      pairs.push_back({crl, std::nullopt});
    } else if (auto delta = FindDeltaCrl(crl)) {
      pairs.push_back({crl, std::move(delta)});
    }
  }
  return pairs;
}

// Takes the first stored delta that fits, which is the newest because of the order of candidates_,
// and goes to the network only without one. During the download a refused delta enters refused_ at
// once, so it can already overtake the delta from the next address.
std::optional<CrlObject> CrlFinder::FindDeltaCrl(const CrlObject& complete) {
  const auto fits = [&](const CrlObject& crl) {
    return crl.IsDeltaCrl() && VerifyDeltaScope(complete, crl) &&
           IsInSequence(*complete.GetCertList(), *crl.GetCertList()) && CheckCRLCorrect(crl) &&
           !IsOvertaken(crl);
  };
  if (const auto stored = std::ranges::find_if(candidates_, fits); stored != candidates_.end())
    return *stored;

  auto remote = Download(DeltaAddresses(cert_, complete), fits);
  if (remote) Keep(*remote);
  return remote;
}

std::optional<CrlObject> CrlFinder::GetRemoteCrlByPoint() {
  // Without a record the point gives no addresses, so only carried and stored CRLs can serve it.
  if (!point_.Record()) return std::nullopt;
  return Download(GetUrls(*point_.Record()), [&](const CrlObject& crl) { return CheckCRLCorrect(crl); });
}

std::optional<CrlObject> CrlFinder::Download(const std::set<std::wstring>& addresses,
                                             const std::function<bool(const CrlObject&)>& accept) {
  // The addresses come in the sorted order of the set, and the first accepted CRL ends the loop,
  // so later addresses are not contacted.
  for (const std::wstring& address : addresses) {
    const CrlPtr downloaded = GetRemoteCrlByAddress(address);
    if (!downloaded) continue;
    CrlObject crl(downloaded, point_.Record());
    if (accept(crl)) return crl;
    refused_.push_back(std::move(crl));
  }
  return std::nullopt;
}

bool CrlFinder::CheckCRLCorrect(const CrlObject& crl) const {
  // The signature comes last, so it is checked only for a CRL that is current and serves this
  // point.
  return crl.IsCRLTimeValidity() && point_.IsServedBy(crl) && checkSignature_(*crl.GetCertList());
}

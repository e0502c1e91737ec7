// Path search: finds issuers by name and key identifier, and judges nothing.
#include "validation/path/Issuers.h"

#include <algorithm>

#include "base/Oids.h"
#include "crypto/stores/StoreList.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"

namespace {

/// An address can go on delivering new issuers for ever.
constexpr size_t kMaxPathLength = 32;

/// Chooses among the candidates for one certificate's issuer, in the order in which they are offered.
class IssuerChoice {
 public:
  /// Without a time, now.
  IssuerChoice(const ParsedCert& cert, std::optional<FILETIME> time) : cert_(cert), time_(time) {}

  /// True once a candidate is valid at that time: no later one can be better.
  bool Offer(const CertList& candidates) {
    for (const CertPtr& candidate : candidates) {
      if (!Common::IsIssuerCertificate(cert_, *candidate)) continue;
      const bool valid = Common::certVerifyTimeValidity(time_, *candidate) == 0;
      if (valid || !best_) best_ = candidate;
      if (valid) return true;
    }
    return false;
  }

  bool OfferStore(const wchar_t* name) {
    const auto store = Common::GetAllCertificatesFromStore(name);
    return store && Offer(store->FindByName(cert_.Issuer(), NameMatch::Fields));
  }

  bool OfferTrusted(CertList candidates) {
    std::erase_if(candidates, [&](const CertPtr& candidate) {
      return !Common::IsIssuerCertificate(cert_, *candidate) || !Common::IsCertSelfRoot(*candidate);
    });
    return Offer(candidates);
  }

  const CertPtr& Best() const { return best_; }

 private:
  const ParsedCert& cert_;
  std::optional<FILETIME> time_;
  CertPtr best_;
};

CertPtr DownloadIssuer(const ParsedCert& cert) {
  for (const std::wstring& url : AccessLocations(cert, oid::kCaIssuersAccess)) {
    Bytes answer;
    if (!HttpDownloader(/*post=*/false, url).perform(answer)) continue;
    CertPtr candidate = ParsedCert::Parse(answer);
    if (candidate && Common::IsIssuerCertificate(cert, *candidate)) return candidate;
  }
  return nullptr;
}

/// Appends the issuers of the last certificate, one above the other, and tells what stopped that.
CertPath::End AppendIssuers(CertList& certs, const ChainOptions& options) {
  while (CertPtr issuer = FindIssuer(certs.back(), options)) {
    const auto isIssuer = [&](const CertPtr& cert) { return cert->SameAs(*issuer); };
    if (isIssuer(certs.back())) return CertPath::End::SelfIssued;
    if (std::ranges::any_of(certs, isIssuer)) return CertPath::End::Cyclic;
    if (certs.size() == kMaxPathLength) break;
    certs.push_back(std::move(issuer));
  }
  return CertPath::End::Incomplete;
}

}  // namespace

std::vector<std::wstring> AccessLocations(const ParsedCert& cert, std::string_view methodOid) {
  std::vector<std::wstring> locations;
  const AuthInfoAccess* access = cert.ExtensionsOrNone().authInfoAccess;
  if (!access) return locations;
  for (const AuthInfoAccessDescription* entry : std::span(access->descriptions, access->count)) {
    if (entry->accessLocation && std::ranges::equal(TextOrEmpty(entry->accessMethod), methodOid)) {
      locations.emplace_back(entry->accessLocation);
    }
  }
  return locations;
}

CertPtr FindIssuer(const CertPtr& cert, const ChainOptions& options) {
  if (Common::IsIssuerCertificate(*cert, *cert)) return cert;
  IssuerChoice choice(*cert, options.fromProofs ? options.time : std::nullopt);
  // "ROOT" may since have gained a renewal of the root that the proofs were made with.
  if (options.fromProofs && choice.OfferTrusted(options.extraCerts)) return choice.Best();
  if (!choice.OfferStore(kRootStore) && !choice.Offer(options.extraCerts)) choice.OfferStore(kCaStore);
  return choice.Best() || options.fromProofs ? choice.Best() : DownloadIssuer(*cert);
}

CertPath FindPath(const CertPtr& cert, const ChainOptions& options) {
  CertPath path{.certs = {cert}};
  path.end = AppendIssuers(path.certs, options);
  std::ranges::reverse(path.certs);
  return path;
}

CertPtr Common::GetIssuerForCert(const CertPtr& cert, const CertList& list) {
  return FindIssuer(cert, {.extraCerts = list});
}

CertPath Common::BuildChain(const CertPtr& cert, const CertList& extra) {
  return FindPath(cert, {.extraCerts = extra});
}

// Path search: finds issuers by name and key identifier, and judges nothing.
#include "validation/path/Issuers.h"

#include <algorithm>

#include "base/Oids.h"
#include "crypto/stores/StoreList.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"
#include "validation/path/CertChain.h"

namespace {

/// An address can go on delivering new issuers for ever.
constexpr size_t kMaxPathLength = 32;

/// Chooses among the candidates for one certificate's issuer, in the order in which they are offered.
class IssuerChoice {
 public:
  explicit IssuerChoice(const ParsedCert& cert) : cert_(cert) {}

  /// True once a candidate is valid now: no later one can be better.
  bool Offer(const CertList& candidates) {
    for (const CertPtr& candidate : candidates) {
      if (!Common::IsIssuerCertificate(cert_, *candidate)) continue;
      const bool validNow = Common::certVerifyTimeValidity({}, *candidate) == 0;
      if (validNow || !best_) best_ = candidate;
      if (validNow) return true;
    }
    return false;
  }

  bool OfferStore(const wchar_t* name) {
    const auto store = Common::GetAllCertificatesFromStore(name);
    return store && Offer(store->FindByName(cert_.Issuer(), NameMatch::Fields));
  }

  const CertPtr& Best() const { return best_; }

 private:
  const ParsedCert& cert_;
  CertPtr best_;
};

CertPtr DownloadIssuer(const ParsedCert& cert) {
  for (const std::wstring& url : AccessLocations(cert, oid::kCaIssuersAccess)) {
    Bytes answer;
    if (!HttpDownloader(/*post=*/false, url).perform(answer)) continue;
    const CertPtr candidate = ParsedCert::Parse(answer);
    if (candidate && Common::IsIssuerCertificate(cert, *candidate)) return candidate;
  }
  return nullptr;
}

/// Appends the issuers of the last certificate, one above the other, and tells what stopped that.
CertPath::End AppendIssuers(CertList& certs, const CertList& extra) {
  while (CertPtr issuer = Common::GetIssuerForCert(certs.back(), extra)) {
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

CertPtr Common::GetIssuerForCert(const CertPtr& cert, const CertList& list) {
  if (IsIssuerCertificate(*cert, *cert)) return cert;
  IssuerChoice choice(*cert);
  if (!choice.OfferStore(kRootStore) && !choice.Offer(list)) choice.OfferStore(kCaStore);
  return choice.Best() ? choice.Best() : DownloadIssuer(*cert);
}

CertPath Common::BuildChain(const CertPtr& cert, const CertList& extra) {
  CertPath path{.certs = {cert}};
  path.end = AppendIssuers(path.certs, extra);
  std::ranges::reverse(path.certs);
  return path;
}

/*
 * Finds the certificates that may have signed a CRL and decides whether one of them did so with
 * the authority to. GetCrlIssuers gathers candidates by name, key identifier and dates, without
 * touching a signature; MayInstallDownloadedCrl and CheckCRLSignature then try the signature of
 * each. Only the latter goes on to the signer's path and its place among the given issuers.
 */
#include "validation/crl/CrlSignature.h"

#include <algorithm>
#include <ranges>

#include "crypto/stores/StoreList.h"
#include "validation/SignatureCache.h"
#include "validation/path/CertChain.h"

bool IsCertCrlIssuer(const ParsedCert& candidate, const ParsedCrl& crl) {
  const KeyId& authority = crl.AuthorityKeyId();
  // A CRL without a key identifier value is matched by issuer name alone.
  return candidate.Subject().Matches(crl.Issuer(), NameMatch::AllAttributes) &&
         (!authority.value || authority.Admits(candidate.SubjectKeyId()));
}

CertList GetCrlIssuers(const ParsedCrl& crl, const CertList& extraCerts, std::optional<FILETIME> time) {
  CertList issuers = extraCerts;
  for (const wchar_t* name : {kCaStore, kRootStore}) {
    const auto store = Common::GetAllCertificatesFromStore(name);
    if (!store) continue;
    std::ranges::move(store->FindByName(crl.Issuer(), NameMatch::AllAttributes), std::back_inserter(issuers));
  }
  std::erase_if(issuers, [&](const CertPtr& candidate) {
    return !IsCertCrlIssuer(*candidate, crl) || Common::certVerifyTimeValidity(time, *candidate) != 0;
  });
  return issuers;
}

bool MayInstallDownloadedCrl(const ParsedCrl& crl) {
  return !Common::ReplacesStoredCRL(crl, kCaStore) ||
         std::ranges::any_of(GetCrlIssuers(crl),
                             [&](const CertPtr& signer) { return IsSignedBy(crl, *signer); });
}

bool AllowsCrlSigning(const ParsedCert& cert) {
  const KeyUsage* usage = cert.ExtensionsOrNone().keyUsage;
  return !usage || (usage->bits & ZORV_KEY_USAGE_CRL_SIGN) != 0;
}

bool IsSameAnchor(const ParsedCert& a, const ParsedCert& b) {
  return a.SameAs(b) || (a.Subject().Matches(b.Subject(), NameMatch::AllAttributes) &&
                         TryEncode(a.PublicKey()) == TryEncode(b.PublicKey()));
}

CertPtr CheckCRLSignature(const ParsedCrl& crl, const CertList& extraCerts, std::optional<FILETIME> time,
                          const CertList& issuers) {
  const AutoLogger trace(__func__);
  const auto isIssuer = [&](const CertChainElement& element) {
    return std::ranges::any_of(
        issuers, [&](const CertPtr& issuer) { return IsSameAnchor(*element.certificate, *issuer); });
  };
  // A candidate that fails only moves the search on, since a namesake may come before the real
  // signer.
  for (const CertPtr& signer : GetCrlIssuers(crl, extraCerts, time)) {
    if (!IsSignedByOrSayWhy(crl, *signer)) continue;
    const CertChain chain = Common::GetCertificateChain(
        signer, {.extraCerts = extraCerts, .time = time, .requireCrlSignOnLeaf = true, .fromProofs = true});
    if (chain.trustStatus == 0 && std::ranges::any_of(chain.elements | std::views::take(2), isIssuer))
      return signer;
  }
  return nullptr;
}

/*
 * Tells whether a certificate was issued by a listed authority, and with what accreditation
 * status. Loading splits a list into parsed CA certificates and a map from key identifier to
 * status. A check tests the profile, looks for the CA that issued the certificate, then finds the
 * status through that CA's own key identifier. The process-wide instance is reached through
 * qualifiedParam, which must be installed with a loaded list before QualifiedStatusOf gives an
 * answer.
 */
#include "validation/qualified/CertQualifiedInfo.h"

#include "certdata/ParsedCert.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"
#include "validation/SignatureCache.h"
#include "validation/qualified/QualifiedProfile.h"

QualifiedParam* qualifiedParam = nullptr;

namespace {

constexpr CertQualifiedStatus kNotListed = {ZORV_ISSUER_NOT_LISTED, ZORV_ACCREDITATION_UNKNOWN};

/// Owns what the exported pointer shows.
std::unique_ptr<QualifiedParam> installedParam;

std::optional<AccreditedACW> DownloadList(const wchar_t* url) {
  if (Common::isStrNullOrEmptyW(url)) {
    RecordError(Error::BadArgument);
    return std::nullopt;
  }
  Bytes answer;
  return HttpDownloader(/*post=*/false, url).perform(answer) ? GetQualCertInfos(answer) : std::nullopt;
}

/// A name and a key identifier can be copied; only the signature shows who issued a certificate.
bool HasIssued(const ParsedCert& authority, const ParsedCert& cert) {
  // The certificate may itself be a listed CA; its validity period is then not tested here, but
  // its signature still is.
  return Common::IsIssuerCertificate(cert, authority) &&
         (authority.SameAs(cert) || Common::certVerifyTimeValidity({}, authority) == 0) &&
         IsSignedByOrSayWhy(cert, authority);
}

}  // namespace

bool CertQualifiedInfo::Init(const QualifiedTlsInfo& source) {
  std::optional<AccreditedACW> list;
  if (source.data && source.length) list = GetQualCertInfos({source.data, source.length});
  if (!list) list = DownloadList(source.url);
  if (list) Load(*list);
  return list.has_value();
}

void CertQualifiedInfo::Load(const AccreditedACW& list) {
  for (const CertificationAuthorityW& authority : list.authorities) {
    for (const HardwareSoftwareComplexW& complex : authority.complexes) {
      for (const KeyW& key : complex.keys) AddKey(key, authority.status);
    }
  }
}

void CertQualifiedInfo::AddKey(const KeyW& key, AccreditedStatus status) {
  // emplace keeps the first status when a key identifier occurs again, even across several Load
  // calls.
  keyMap_.emplace(key.keyId, status);
  for (const CertificateDataTypeW& der : key.certificates) {
    // A certificate that does not parse is left out, while its key's status stays in the map.
    if (CertPtr cert = ParsedCert::Parse(der)) caCertificates_.push_back(std::move(cert));
  }
}

CertQualifiedStatus CertQualifiedInfo::CheckCertQualifiedStatus(const ParsedCert& cert) const {
  return CheckQualifiedCertField(cert) ? FindQualifiedInfoInTls(cert) : kNotListed;
}

CertQualifiedStatus CertQualifiedInfo::FindQualifiedInfoInTls(const ParsedCert& cert) const {
  for (const CertPtr& authority : caCertificates_) {
    if (HasIssued(*authority, cert)) return {ZORV_ISSUER_LISTED, StatusOfKey(*authority)};
  }
  return kNotListed;
}

AccreditedStatus CertQualifiedInfo::StatusOfKey(const ParsedCert& authority) const {
  const std::optional<Bytes>& keyId = authority.SubjectKeyId().value;
  const auto entry = keyId ? keyMap_.find(FromCp1252(Common::ByteToHex(*keyId))) : keyMap_.end();
  // A CA without a key identifier, or with one the map lacks, still counts as listed; only its
  // status is unknown.
  return entry != keyMap_.end() ? entry->second : ZORV_ACCREDITATION_UNKNOWN;
}

void InstallQualifiedParam(std::unique_ptr<QualifiedParam> param) {
  // The pointer moves first: the assignment below destroys the previous object, which
  // qualifiedParam must no longer show by then.
  qualifiedParam = param.get();
  installedParam = std::move(param);
}

std::optional<CertQualifiedStatus> QualifiedStatusOf(const ParsedCert& cert) {
  if (!qualifiedParam || !qualifiedParam->initResult) return std::nullopt;
  return qualifiedParam->info.CheckCertQualifiedStatus(cert);
}

/*
 * Decides whether a CRL speaks for a certificate at one of its distribution points. AllOf turns
 * the certificate's extension into points, each with its expected issuer and a set of name keys;
 * IsServedBy then tests a CRL's extensions, issuer and scope against them. ConsultCompleteCrl runs
 * one complete CRL past all points and gathers the reasons covered. Points keep pointers to the
 * certificate and its records, so the certificate must outlive them.
 */
#include "validation/crl/CrlScope.h"

#include <algorithm>

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/CanonicalName.h"

namespace {

std::string DirectoryNameKey(const Name& name) {
  return "directory:" + CanonicalName(name).Key();
}

/// One key for each name of a point; equal keys mean equal names. A relative name is a last component for the
/// name of the CRL's issuer (RFC 5280 4.2.1.13).
std::set<std::string> NameKeys(const DistributionPointName& point, const Name& crlIssuer) {
  // The relative part is appended to a clone, because the issuer's name belongs to the parsed
  // certificate or CRL and must stay as it is.
  if (point.present != DistributionPointName_PR_fullName) {
    const auto whole = Clone(crlIssuer);
    AppendItem(whole->choice.rdnsequence, Clone(point.choice.nameRelativeToCRLIssuer));
    return {DirectoryNameKey(*whole)};
  }
  std::set<std::string> keys;
  for (const GeneralName& name : Items(point.choice.fullName)) {
    // Directory names are compared in canonical form, so that two spellings of one name can meet;
    // names of other kinds must agree in their encoding.
    keys.insert(name.present == GeneralName_PR_directoryName ? DirectoryNameKey(name.choice.directoryName)
                                                             : std::string(AsText(TryEncode(name))));
  }
  return keys;
}

const Name* CrlIssuerOf(const DistributionPoint& point) {
  // Only the first name counts, and only if it is a directory name. Otherwise the point is treated
  // as having no cRLIssuer, and the certificate's issuer is expected.
  const auto names = Items(point.cRLIssuer);
  if (names.empty() || names.front().present != GeneralName_PR_directoryName) return nullptr;
  return &names.front().choice.directoryName;
}

bool IsCa(const ParsedCert& cert) {
  const BasicConst* constraints = cert.ExtensionsOrNone().basicConstraints;
  return constraints && constraints->cA;
}

}  // namespace

std::vector<CrlPoint> CrlPoint::AllOf(const ParsedCert& cert) {
  // The names come from the extension itself: its record does not keep every attribute apart.
  const Extension* extension = FindExtension(cert.Fields().extensions, oid::kCrlDistributionPoints);
  AsnObject<CRLDistributionPoints> values;
  if (extension) values = TryDecode<CRLDistributionPoints>(ExtensionValue(*extension));

  std::vector<CrlPoint> points;
  if (!values) {
    // This point has no names, so it accepts no CRL whose scope names a distribution point.
    points.push_back(CrlPoint(cert));
    return points;
  }
  const CRLDistrPoints* records = cert.ExtensionsOrNone().crlDistrPoints;
  // Values and records are paired by index below, so their counts must agree. If they don't, no
  // point is returned, and a certificate without points stays undecided.
  if (!records || records->count != Items(*values).size()) return points;
  for (uint32_t i = 0; i < records->count; ++i) {
    points.push_back(CrlPoint(cert, Items(*values)[i], *records->points[i]));
  }
  return points;
}

CrlPoint::CrlPoint(const ParsedCert& cert, const DistributionPoint& point, const DistrPoint& record)
    : cert_(&cert), record_(&record) {
  const Name* crlIssuer = CrlIssuerOf(point);
  if (crlIssuer) crlIssuer_.emplace(*crlIssuer);
  if (point.distributionPoint) {
    // A relative name is completed here with the issuer expected of the CRL, and in SharesName
    // with the CRL's actual issuer. Both give the same key when the issuers match.
    names_ = NameKeys(*point.distributionPoint, crlIssuer ? *crlIssuer : cert.Fields().issuer);
  }
}

bool CrlPoint::IsServedBy(const CrlObject& crl) const {
  return !crl.IsIncludeNotInterpretedExts() && VerifyIssuer(crl) && VerifyScope(*crl.GetCertList());
}

// A point that names a cRLIssuer takes only an indirect CRL, since only there are entries told
// apart by certificate issuer.
bool CrlPoint::VerifyIssuer(const CrlObject& crl) const {
  return crl.GetCrlIssuer().Matches(ExpectedIssuer(), NameMatch::AllAttributes) &&
         (!crlIssuer_ || crl.IsInderectCRL());
}

bool CrlPoint::VerifyScope(const ParsedCrl& crl) const {
  const Extension* extension = crl.FindExtension(oid::kIssuingDistributionPoint);
  // Without this extension the CRL is not limited to certain certificates or points.
  if (!extension) return true;
  const auto scope = TryDecode<IssuingDistributionPoint>(ExtensionValue(*extension));
  if (!scope || IsTrue(scope->onlyContainsAttributeCerts)) return false;
  // A CA certificate is turned away by a CRL for user certificates only, any other certificate by
  // one for CA certificates only.
  if (IsTrue(IsCa(*cert_) ? scope->onlyContainsUserCerts : scope->onlyContainsCACerts)) return false;
  return !scope->distributionPoint || SharesName(*scope->distributionPoint, crl);
}

bool CrlPoint::SharesName(const DistributionPointName& name, const ParsedCrl& crl) const {
  return std::ranges::any_of(NameKeys(name, crl.Fields().issuer),
                             [&](const std::string& key) { return names_.contains(key); });
}

std::optional<CrlFinding> ConsultCompleteCrl(const ParsedCert& cert, const CrlPtr& crl) {
  if (crl->IsDelta()) return std::nullopt;
  uint32_t reasons = 0;
  for (const CrlPoint& point : CrlPoint::AllOf(cert)) {
    const CrlObject candidate(crl, point.Record());
    // Points add up: one that yields 0x02 and another that yields 0x04 make 0x06. Bits outside
    // kAllReasons are dropped, so that they alone cannot pass for coverage.
    if (point.IsServedBy(candidate)) reasons |= candidate.InterimReasonsMask() & kAllReasons;
  }
  if (reasons == 0) return std::nullopt;
  // The status does not depend on the point, so a CrlObject without one will do.
  return CrlFinding{reasons, CrlObject(crl, nullptr).CheckRevokeStatus(cert)};
}

bool IsCertRevokedByCrl(const ParsedCert& cert, const ParsedCrl& crl) {
  return crl.Revoked().Find(cert.Serial(), nullptr) != nullptr;
}

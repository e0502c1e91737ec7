#include "services/dvcs/server/CertificateCheck.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "certdata/ParsedCrl.h"
#include "services/StatusInfo.h"
#include "services/dvcs/server/Refusal.h"
#include "validation/crl/CrlManagment.h"
#include "validation/ocsp/OcspManagment.h"
#include "validation/path/CertChain.h"
#include "validation/qualified/CertQualifiedInfo.h"

namespace {

constexpr wchar_t kRevokedByOcsp[] = L"Сертификат отозван по OCSP.";
constexpr wchar_t kRevokedByCrl[] = L"Сертификат отозван по CRL.";
constexpr wchar_t kRevocationUnknown[] = L"Информация об отзыве сертификата недоступна.";
constexpr wchar_t kQualified[] = L"Тип квалифицированности сертификата: квалифицированный.";
constexpr wchar_t kNotQualified[] = L"Тип квалифицированности сертификата: не квалифицированный.";
// Its first letter is the Latin C, as in the answers that clients have seen.
constexpr wchar_t kNotAccredited[] = L" Cтатус аккредитации УЦ не действительный.";

/// The verdict on one certificate, and its evidence.
class CertVerifyInfo {
 public:
  CertVerifyInfo(const CertPtr& cert, const wchar_t* extraText)
      : path_(Common::GetCertificateChain(cert, {})) {
    if (extraText) AppendStatusText(*status_, extraText);
    if (path_.trustStatus == 0) {
      CheckRevocation();
    } else {
      RejectPath();
    }
    CheckQualifiedStatus(*cert);
  }

  bool Passed() const { return status_->status == PKIStatus_granted; }

  void AppendTo(DVCSTargetEtcChain& chain) const {
    AppendToken(chain, *status_);
    for (const CertChainElement& issuer : path_.elements | std::views::drop(1))
      AppendToken(chain, issuer.certificate->Value());
    for (const CrlPtr& crl : crls_) AppendToken(chain, crl->Value());
    for (const AsnObject<OCSPResponse>& response : ocspResponses_) AppendToken(chain, *response);
  }

 private:
  void RejectWith(const wchar_t* text) {
    status_->status = PKIStatus_rejection;
    AppendStatusText(*status_, text);
  }

  void RejectPath() {
    status_->status = PKIStatus_rejection;
    for (const wchar_t* text : Common::GetCertChainError(path_.trustStatus)) AppendStatusText(*status_, text);
  }

  void CheckRevocation() {
    // A root that is itself the target may name a responder, but needs no proof.
    if (path_.elements.size() == 1) DecideByOcsp(path_.Anchor(), path_.Anchor());
    for (size_t i = 0; i + 1 < path_.elements.size(); ++i) {
      const CertPtr& cert = path_.elements[i].certificate;
      if (!DecideByOcsp(cert, path_.elements[i + 1].certificate)) DecideByCrl(cert);
    }
  }

  /// False when the CRLs must be asked.
  bool DecideByOcsp(const CertPtr& cert, const CertPtr& issuer) {
    OcspManagment client(cert, {.issuer = issuer});
    if (!client.VerifyCertByOcsp() || client.GetResponseStatus() != OCSPResponseStatus_successful)
      return false;
    ocspResponses_.push_back(Clone(client.GetOCSPResponse()));
    if (client.GetRevokeStatus() == kRevocationUndecided) return false;
    if (client.GetRevokeStatus() != kNotRevoked) RejectWith(kRevokedByOcsp);
    return true;
  }

  void DecideByCrl(const CertPtr& cert) {
    CrlManagment checker(cert, path_.Anchor(), crlSession_);
    if (!checker.VerifyCertByCrl()) {
      Reject(*status_, PKIFailureInfo_addInfoNotAvailable);
      AppendStatusText(*status_, kRevocationUnknown);
      return;
    }
    std::ranges::copy(checker.GetAllCrl(), std::back_inserter(crls_));
    if (checker.Revoked()) RejectWith(kRevokedByCrl);
  }

  void CheckQualifiedStatus(const ParsedCert& cert) {
    const std::optional<CertQualifiedStatus> qualified = QualifiedStatusOf(cert);
    if (!qualified) return;
    if (IsQualified(*qualified)) return AppendStatusText(*status_, kQualified);

    std::wstring text = kNotQualified;
    if (qualified->accreditedStatus != ZORV_ACCREDITATION_VALID) text += kNotAccredited;
    AppendStatusText(*status_, text);
    if (qualifiedParam->requireQualified) status_->status = PKIStatus_rejection;
  }

  AsnObject<PKIStatusInfo> status_ = AsnObject<PKIStatusInfo>::Create();
  CertChain path_;
  CrlSession crlSession_;
  std::vector<CrlPtr> crls_;
  std::vector<AsnObject<OCSPResponse>> ocspResponses_;
};

}  // namespace

Findings VerifyVpkcData(const DVCSTargetEtcChains& targets, const wchar_t* extraText) {
  const AutoLogger trace(__func__);
  RefuseUnless(IsAnswerable(Items(targets).size()), {PKIFailureInfo_badRequest});
  Findings findings;
  for (const DVCSTargetEtcChain& target : Items(targets)) {
    const CertPtr cert = ParsedCert::Parse(TryEncode(target.target.choice.certificate));
    // Such a certificate could not be echoed as a target either.
    RefuseUnless(cert != nullptr,
                 {PKIFailureInfo_badDataFormat, L"Неверный формат проверяемого сертификата."});
    const CertVerifyInfo verdict(cert, extraText);
    auto chain = AsnObject<DVCSTargetEtcChain>::Create();
    SetToken(chain->target, cert->Value());
    verdict.AppendTo(*chain);
    findings.Add(std::move(chain), verdict.Passed());
  }
  return findings;
}

/*
 * Builds the separate parts of a certificate analysis as records that the caller owns. The parts
 * with a status of their own run their service calls inside GuardStep, so a failed Require or an
 * exception ends that step and the record is still returned, marked undetermined. CheckChain and
 * GetExtensionsInfo have no such guard, and what they raise reaches their caller.
 */
#include "validation/analysis/AnalysisParts.h"

#include "certdata/extensions/CertExtensions.h"
#include "certdata/names/RecordLists.h"
#include "crypto/contexts/CommonParams.h"
#include "validation/crl/CrlManagment.h"
#include "validation/ocsp/OcspInfo.h"
#include "validation/ocsp/OcspManagment.h"
#include "validation/path/CertChain.h"
#include "validation/qualified/CertQualifiedInfo.h"

namespace {

constexpr wchar_t kRevocationUndeterminedText[] = L"Статус отзыва сертификата неопределен";

RecordPtr<AnalyseStatus> FormatStatus(int32_t value, const std::vector<std::wstring>& messages = {}) {
  auto status = MakeRecord<AnalyseStatus>();
  status->status = value;
  FillTexts(status->messages, status->messageCount, messages);
  return status;
}

RecordPtr<CrlRevokeState> FormatRevokeState(const CrlManagment& checker) {
  auto state = MakeRecord<CrlRevokeState>();
  state->state = checker.Revoked() ? ZORV_CRL_REVOKED : ZORV_CRL_NOT_REVOKED;
  if (checker.Revoked()) state->revokedInfo = checker.FormateRevokedInfo().release();
  return state;
}

RecordPtr<CertSignParamInfo> FormatSignParamInfo(const CommonSignParam& key) {
  auto info = MakeRecord<CertSignParamInfo>();
  if (key.apiParam) info->providerName = CopyText(key.apiParam->provName);
  info->hashOid = CopyText(key.algsInfo.hashAlgOid);
  info->keyAlgOid = CopyText(key.algsInfo.signKeyAlgOid);
  return info;
}

}  // namespace

RecordPtr<CertificateChain> CheckChain(const CertPtr& cert, bool qualifiedCheck) {
  CertChain chain = Common::GetCertificateChain(cert, {});
  // The qualified check runs only on a chain without a trust error so far (trustStatus 0), so it
  // cannot replace an earlier one. An absent status leaves the chain as it was.
  const auto status = qualifiedCheck && chain.trustStatus == 0 ? QualifiedStatusOf(*cert) : std::nullopt;
  if (status && !IsQualified(*status)) {
    // The rejection goes to the last element, so the chain must not be empty here.
    chain.Reject(chain.elements.size() - 1, kTrustNotQualified, Error::NotQualified);
  }
  return FormatCertificateChain(chain);
}

RecordPtr<OCSPProofInfo> GetOCSPProof(const CertPtr& cert) {
  auto proof = MakeRecord<OCSPProofInfo>();
  // The undetermined status is set before the step starts, so a failure anywhere in it still
  // leaves a complete record. The final status is written last: if formatting certStatus raises,
  // the status stays undetermined.
  proof->status = FormatStatus(ZORV_ANALYSIS_UNDETERMINED).release();
  GuardStep(__func__, Error::None, [&] {
    OcspManagment client(cert);
    Require(client.VerifyCertByOcsp());
    if (const OcspPtr& answer = client.GetBasicOCSPResponse()) {
      proof->certStatus = FormateOCSPCertStatus(*answer).release();
    }
    // On success this is the response status of the responder and not ZORV_ANALYSIS_DONE: an
    // answer of tryLater, for example, would give 3.
    proof->status->status = static_cast<int32_t>(client.GetResponseStatus());
  });
  return proof;
}

RecordPtr<CRLProofInfo> GetCRLProof(const CertPtr& cert) {
  auto proof = MakeRecord<CRLProofInfo>();
  const bool decided = GuardStep(__func__, Error::None, [&] {
    CrlManagment checker(cert);
    Require(checker.VerifyCertByCrl());
    proof->revokeState = FormatRevokeState(checker).release();
  });
  // The status tells only whether the CRLs gave an answer. A revoked certificate has
  // ZORV_ANALYSIS_DONE as well, and the verdict is in revokeState.
  auto status = decided ? FormatStatus(ZORV_ANALYSIS_DONE)
                        : FormatStatus(ZORV_ANALYSIS_UNDETERMINED, {kRevocationUndeterminedText});
  proof->status = status.release();
  return proof;
}

RecordPtr<CertExtensions> GetExtensionsInfo(const CertPtr& cert) {
  return ExtensionsParsing::ParsingExtensions(cert->Fields().extensions);
}

RecordPtr<CertSignParam> GetCertSignParam(const CertPtr& cert, const wchar_t* pin, bool silent) {
  auto param = MakeRecord<CertSignParam>();
  const bool found = GuardStep(__func__, Error::None, [&] {
    const auto key = Common::SignInit(cert->PublicKey(), pin, silent);
    Require(key);
    param->info = FormatSignParamInfo(*key).release();
  });
  // The messages are those that the failed step left in the error record of this thread, so they
  // must be taken here, on the same thread.
  auto status = found ? FormatStatus(ZORV_ANALYSIS_DONE)
                      : FormatStatus(ZORV_ANALYSIS_UNDETERMINED, ErrorRouting::TakeMessages());
  param->status = status.release();
  return param;
}

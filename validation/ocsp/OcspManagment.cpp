/*
 * Runs one OCSP exchange for a certificate: build the question, post it to the responder addresses
 * in the certificate, decode the reply and check it. The steps run in that order and pass their
 * results through members: `question_` is what the answer is later compared with, and `answer_` is
 * set only once all checks hold. Failures raise; VerifyCertByOcsp turns them into false, and
 * RequireStep notes which step it was.
 */
#include "validation/ocsp/OcspManagment.h"

#include <algorithm>

#include "base/Oids.h"
#include "certdata/Der.h"
#include "crypto/stores/StoreList.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/time/Zorv_time.h"
#include "validation/SignatureCache.h"
#include "validation/ocsp/CertId.h"
#include "validation/ocsp/ResponderCheck.h"
#include "validation/path/Issuers.h"

namespace {

constexpr int64_t kLifetimeSecondsWithoutNextUpdate = 24 * 60 * 60;

std::vector<std::wstring> GetOCSPUrls(const ParsedCert& cert) {
  return AccessLocations(cert, oid::kOcspAccess);
}

/// Requests carry no nonce, so only its dates keep an old "good" from being replayed.
bool IsFresh(const ParsedOcsp& answer) {
  const FILETIME now = Zorv_time::SystemTimeAsFileTime();
  const auto thisUpdate = answer.GetOcspTime();
  if (!thisUpdate || *thisUpdate > AddSeconds(now, kClockSkewSeconds)) return false;
  // Since thisUpdate had a value, a first response exists and may be dereferenced. Without
  // nextUpdate, an answer of 10:00 today is accepted until 10:00 tomorrow.
  if (!answer.FirstResponse()->nextUpdate) {
    return now <= AddSeconds(*thisUpdate, kLifetimeSecondsWithoutNextUpdate);
  }
  // A nextUpdate that is present but malformed refuses the answer; it does not fall back to the 24
  // hours.
  const auto nextUpdate = answer.NextUpdate();
  return nextUpdate && now <= *nextUpdate;
}

}  // namespace

bool OcspManagment::VerifyCertByOcsp() {
  // Cleared first, so a failed repeat does not leave the previous answer in place.
  answer_ = nullptr;
  lastError_ = Error::None;
  return GuardStep(__func__, Error::None, [&] {
    PrepareRequest();
    GetOcspResponse();
    if (GetResponseStatus() == OCSPResponseStatus_successful) answer_ = CheckedAnswer();
  });
}

void OcspManagment::PrepareRequest() {
  // The inner guard takes whatever error was raised, so that LastError gives one code for the
  // whole step.
  const bool made = GuardStep(__func__, Error::None, [&] {
    question_ = CreateCertId(cert_, options_.issuer);
    request_ = CreateOcspRequest(*question_.certId, options_.requestorCert);
  });
  RequireStep(made, Error::OcspRequestFailed);
}

void OcspManagment::GetOcspResponse() {
  const auto urls = GetOCSPUrls(*cert_);
  RequireStep(!urls.empty(), Error::OcspUnreachable);
  // Stops at the first address that answers; if that reply then fails to decode or to pass the
  // checks, no other address is tried.
  const bool answered = std::ranges::any_of(urls, [&](const std::wstring& url) {
    return HttpDownloader(/*post=*/true, url, request_).perform(responseBytes_);
  });
  RequireStep(answered, Error::NoOcspServiceAnswered);
  response_ = DecodeOrFail<OCSPResponse>(responseBytes_);
}

OcspPtr OcspManagment::CheckedAnswer() {
  RequireStep(response_->responseBytes, Error::OcspIntegrityFailed);
  OcspPtr answer = ParsedOcsp::Inside(*response_);
  Require(answer, Error::DecodeFailed);
  RequireStep(answer->FirstResponse(), Error::OcspIntegrityFailed);

  const CertPtr responder =
      answer->FirstCert() ? answer->FirstCert() : FindOcspCertByStore(answer->Fields().responderID);
  RequireStep(responder != nullptr, Error::OcspResponderUndefined);
  // Only a good status has to be fresh: a revocation is accepted whatever the dates of the answer.
  RequireStep(CheckOcspSignature(*answer, responder, {.requireNoCheck = options_.requireNoCheck}) &&
                  IsAboutOurCert(*answer) && SpeaksForIssuer(*answer, *responder, *question_.issuer) &&
                  (answer->GetRevokeStatus() != kNotRevoked || IsFresh(*answer)),
              Error::OcspIntegrityFailed);
  return answer;
}

// Whoever can pass a namesake off as the issuer, at the caIssuers address for instance, would answer for it.
bool OcspManagment::IsAboutOurCert(const ParsedOcsp& answer) const {
  return SameCertId(answer.FirstResponse()->certID, *question_.certId) &&
         IsSignedByOrSayWhy(*cert_, *question_.issuer);
}

// Only the issuer itself may leave its certificate out, and only when it names its key.
CertPtr OcspManagment::FindOcspCertByStore(const ResponderID& id) const {
  if (id.present != ResponderID_PR_byKey) return nullptr;
  for (const wchar_t* name : {kRootStore, kCaStore}) {
    const auto store = Common::GetAllCertificatesFromStore(name);
    if (!store) continue;
    for (const CertPtr& candidate : store->FindByName(cert_->Issuer(), NameMatch::AllAttributes)) {
      // The lookup matches names by attributes; here the issuer name must also be equal byte for
      // byte.
      if (SameBytes(candidate->Subject().Der(), cert_->Issuer().Der()) && NamesResponder(id, *candidate)) {
        return candidate;
      }
    }
  }
  return nullptr;
}

void OcspManagment::RequireStep(bool condition, Error code, std::source_location where) {
  if (condition) return;
  // Fail does not return, so the code has to be noted first.
  lastError_ = code;
  Fail(code, where);
}

/*
 * Verifies the signatures of a request's document and turns each result into a target chain with
 * its own status. VerifyVsdData takes one of two routes, a message that carries its content or one
 * checked against the request's imprints, and refuses the request as a whole when part of it would
 * go unchecked. A bad signature is not refused: it becomes a rejected status inside the findings.
 * For each result the certificate is verified first, then the status is written, then the chain is
 * built around that status.
 */
#include "services/dvcs/server/DocumentCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Oids.h"
#include "certdata/ParsedCrl.h"
#include "certdata/names/NameText.h"
#include "messages/cms/Attributes.h"
#include "messages/cms/SignedMessage.h"
#include "messages/verify/SignAnalyseClass.h"
#include "messages/verify/VerifyEDS.h"
#include "runtime/text/Text.h"
#include "runtime/time/Zorv_time.h"
#include "services/StatusInfo.h"
#include "services/dvcs/DVCCommon.h"
#include "services/dvcs/OtherNames.h"
#include "services/dvcs/server/AuthorityList.h"
#include "services/dvcs/server/Refusal.h"
#include "validation/ocsp/ParsedOcsp.h"
#include "validation/ocsp/SuccessfulResponse.h"
#include "validation/qualified/CertQualifiedInfo.h"

namespace {

constexpr wchar_t kDataLocationPrefix[] = L"Идентификатор проверяемых данных: ";
constexpr wchar_t kSignatureInvalid[] =
    L"Подпись математически некорректна, либо проверка корректности невозможна.";
constexpr wchar_t kCertificateNotConfirmed[] = L"Действительность сертификата ключа подписи неподтверждена.";
// Covers two causes in one text: a certificate that is not qualified, or a certification authority
// whose accreditation is not valid.
constexpr wchar_t kNotQualified[] =
    L"Сертификат ключа подписи не квалифицированный, либо статус аккредитации УЦ не действительный";
constexpr wchar_t kAuthorityConfirmed[] = L"Проверка полномочий подписанта успешно пройдена";
constexpr wchar_t kAuthorityNotConfirmed[] = L"Проверка полномочий подписанта не пройдена";

// Shared by the checks that come before the findings, so a message without signers, one with too
// many results and one with an unchecked counter-signature all get the same notice.
constexpr Refusal kUnverifiable{PKIFailureInfo_badRequest,
                                L"Не поддерживаемый формат электронного документа."};

// ---- Verifying ----

bool ReadMessage(VerifyEDS& verifier, ByteView message) {
  return GuardStep(__func__, Error::None, [&] {
    Require(verifier.VerifyUpdate(message, true));
    // Between 1 and 256 signers are accepted, so 257 are turned away before the callers go on to
    // verify the signatures.
    return IsAnswerable(Items(verifier.Message().Data().signerInfos).size());
  });
}

bool VerifyAttached(VerifyEDS& verifier, ByteView message) {
  // Raises instead of returning false, so data that is no signed message fails outright, while a
  // message that ReadMessage turns down gets a refusal.
  Require(SignAnalyseClass::IsDataSigned(message));
  return ReadMessage(verifier, message) && verifier.VerifySignature();
}

bool VerifyByHash(VerifyEDS& verifier, const DVCSMessageInfo& info) {
  // The pointers lead into `info`, which therefore has to outlive the verification.
  std::vector<const MessageImprint*> imprints;
  for (const MessageImprint& imprint : Items(info.externalData)) imprints.push_back(&imprint);
  // Content inside the signature, or an imprint the verifier passes over, would come under the answer's
  // imprint without having been checked.
  return ReadMessage(verifier, BytesOf(info.message)) && !verifier.Message().WasAttached() &&
         EveryImprintIsChecked(info, verifier.Message().Data()) &&
         verifier.VerifyDetachedSignatureByHashSet(imprints);
}

/// The verifier reads only the first value of such an attribute, one that is no SignerInfo not at all, and
/// none of a counter-signer's unsigned attributes when they do not decode. Call it first: it limits the
/// nesting.
bool HasUncheckedCounterSignature(const SignerInfo& signer) {
  // A signer without such attributes gives false. Otherwise one doubtful attribute is enough, and
  // the search goes down through counter-signatures of counter-signatures.
  return std::ranges::any_of(
      FindAttributes(signer.unsignedAttrs, oid::kCounterSignature), [](const Attribute* attribute) {
        const ReadSigner counterSigner = ReadSignerInfo(FirstValue(*attribute));
        return Items(attribute->attrValues).size() > 1 || !counterSigner.value ||
               counterSigner.lostUnsignedAttributes || HasUncheckedCounterSignature(*counterSigner.value);
      });
}

/// Unsigned attributes that did not decode may have held counter-signatures.
bool WasCheckedWhole(const VerifyEDS& verifier) {
  // The limit is applied again, to results this time, because counter-signatures add to them: 200
  // signers with one counter-signature each pass ReadMessage but come to 400 results and are
  // refused.
  return IsAnswerable(verifier.ResultCount()) && !verifier.Message().LostUnsignedAttributes() &&
         std::ranges::none_of(Items(verifier.Message().Data().signerInfos), HasUncheckedCounterSignature);
}

/// Null when there is nothing against the signature.
const wchar_t* ReasonAgainst(const OperationResult& result) {
  // Only the first reason found is given. When qualification is required, a certificate that is
  // not qualified hides an invalid signature. Without `qualifiedParam` the question is not asked.
  if (qualifiedParam && qualifiedParam->requireQualified && !IsQualified(result.QualifiedStatus()))
    return kNotQualified;
  if (!result.SignatureValid()) return kSignatureInvalid;
  return result.CertificateValid() ? nullptr : kCertificateNotConfirmed;
}

// ---- Reporting ----

/// What the statuses of one request have in common.
/// The requester's name for the data, repeated exactly or not at all: a text with a unit that UTF-8 cannot
/// hold (a BMPString's unpaired surrogate) is the requester's to mend, and must not cost the answer.
void AppendDataLocation(PKIStatusInfo& status, const GeneralName& location) {
  const std::wstring text = kDataLocationPrefix + OtherNameText(location).value_or(L"");
  if (IsStatusText(text.c_str())) AppendStatusText(status, text);
}

// Built once for a request and used for each of its results. Both pointers are borrowed and may be
// null, in which case their text is missing from the status.
struct StatusWriter {
  const GeneralName* dataLocation;
  const wchar_t* extraText;
  /// For service 5.
  std::optional<AuthorityList> authorities;

  // The texts have a fixed order: data location, signature type, extra text, authority, and for a
  // rejection the reason and the error messages. VerifyVsdData reads the outcome back from the
  // status value.
  AsnObject<PKIStatusInfo> StatusOf(const OperationResult& result) const {
    auto status = AsnObject<PKIStatusInfo>::Create();
    if (dataLocation) AppendDataLocation(*status, *dataLocation);
    AppendStatusText(*status, result.GetSignType());
    if (extraText) AppendStatusText(*status, extraText);

    const CertPtr& cert = result.Signer().certificate;
    // Without an authority list every signer counts as authorised. With one, a signer whose
    // certificate is unknown does not, and testing `cert` first avoids dereferencing null.
    const bool authorised = !authorities || (cert && authorities->VerifyPrivilege(*cert));
    if (authorities) AppendStatusText(*status, authorised ? kAuthorityConfirmed : kAuthorityNotConfirmed);

    const wchar_t* reason = ReasonAgainst(result);
    // Either cause is enough. If only the authority check failed, `reason` is null, hence
    // TextOrEmpty; the authority text above then tells the cause.
    if (reason || !authorised) {
      Reject(*status, PKIFailureInfo_badMessageCheck);
      AppendStatusText(*status, TextOrEmpty(reason));
      AppendErrorMessages(*status);
    }
    return status;
  }
};

void AppendEvidence(DVCSTargetEtcChain& chain, const OperationResult& result) {
  const Evidence evidence = result.GetEvidence();
  const AdvancedAttribStruct& attrs = result.Signer().attrs;
  for (const CertPtr& cert : evidence.certs) AppendToken(chain, cert->Value());
  if (attrs.attrSignatureTimeStamp) AppendToken(chain, *attrs.attrSignatureTimeStamp);
  if (attrs.attrEscTimeStamp) AppendToken(chain, *attrs.attrEscTimeStamp);
  // The decoded response is a temporary, which is enough because SetToken copies it into the
  // token.
  for (const OcspPtr& answer : evidence.ocspResponses)
    AppendToken(chain, *SuccessfulOcspResponse(answer->Der()));
  for (const CrlPtr& crl : evidence.crls) AppendToken(chain, crl->Value());
}

void AppendCommentAndTime(DVCSTargetEtcChain& chain, const OperationResult& result) {
  // The receipt states what the signer wrote or nothing; the signer's own comment stays in the signature.
  const auto comment = NarrowExactly(StringType::Ia5, result.Signer().comment.value_or(L""));
  // `comment` is unset when the text does not fit IA5, Cyrillic for example, and empty when the
  // signer left none. Neither gives an extension.
  if (comment && !comment->empty())
    AppendExtension(chain, oid::kComment, EncodeString(StringType::Ia5, *comment));
  // A zero time counts as none, and one that does not convert to UTCTime is left out too, so a
  // chain may lack this extension.
  if (result.Time() == FILETIME{}) return;
  if (const auto time = Zorv_time::ConvertFileTimeToUTCTime(result.Time()))
    AppendExtension(chain, oid::kSigningTime, EncodeOrFail(*time, asn_DEF_UTCTime));
}

// The target is the signer's certificate if it is known, otherwise the status. The status also
// opens the chain in both cases, so without a certificate it is there twice.
AsnObject<DVCSTargetEtcChain> ChainOf(const OperationResult& result, const PKIStatusInfo& status) {
  auto chain = AsnObject<DVCSTargetEtcChain>::Create();
  if (const CertPtr& cert = result.Signer().certificate) {
    SetToken(chain->target, cert->Value());
  } else {
    SetToken(chain->target, status);
  }
  AppendToken(*chain, status);
  AppendEvidence(*chain, result);
  AppendCommentAndTime(*chain, result);
  return chain;
}

}  // namespace

Findings VerifyVsdData(const DVCSRequest& request, const wchar_t* extraText) {
  const AutoLogger trace(__func__);
  const bool byHash = request.data.present == DVCSData_PR_messageInfo;
  VerifyEDS verifier(/*extractContent=*/false, nullptr, /*detached=*/byHash);
  const bool verified = byHash ? VerifyByHash(verifier, request.data.choice.messageInfo)
                               : VerifyAttached(verifier, BytesOf(request.data.choice.message));
  // `verified` is tested first, so WasCheckedWhole looks only at a message that was read. Past
  // this line there are between 1 and 256 results.
  RefuseUnless(verified && WasCheckedWhole(verifier), kUnverifiable);

  const DVCSRequestInformation& information = request.requestInformation;
  StatusWriter writer{GetDataLocation(information), extraText, std::nullopt};
  if (information.service == ZORV_DVCS_VSD_AUTHORITY) writer.authorities.emplace(information.requester);

  Findings findings;
  for (uint32_t n = 0; n < verifier.ResultCount(); ++n) {
    OperationResult& result = verifier.GetResult(n);
    // Has to precede StatusOf, which asks CertificateValid.
    result.VerifyCertificate();
    const AsnObject<PKIStatusInfo> status = writer.StatusOf(result);
    findings.Add(ChainOf(result, *status), status->status == PKIStatus_granted);
  }
  return findings;
}

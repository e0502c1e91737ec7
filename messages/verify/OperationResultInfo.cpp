// What a result tells a caller.
#include <algorithm>
#include <ranges>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "messages/cades/archive/ArchiveStamps.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/verify/OperationResult.h"

namespace {

// GetSignType builds its text from these: kEnhanced, then at most one ending for the qualified
// status, then at most one for the stamps.
constexpr wchar_t kEnhanced[] = L"Тип подписи: Усиленная";
constexpr wchar_t kQualified[] = L", квалифицированная";
constexpr wchar_t kNotQualified[] = L", не квалифицированная";
constexpr wchar_t cadesA[] = L", усовершенствованная, содержащая архивные штампы времени.";
constexpr wchar_t cadesXLong[] = L", усовершенствованная.";
constexpr wchar_t cadesT[] = L", содержащая штамп времени на значение ЭП.";

const char* StampAttributeType(size_t slot) {
  if (slot == AdvancedAttribStruct::kSignatureStampSlot) return oid::kSignatureTimeStamp;
  return slot == AdvancedAttribStruct::kEscStampSlot ? oid::kEscTimeStamp : oid::kArchiveTimeStamp;
}

/// The latest archive stamp, in the order in which they are checked; without one, the ES-C stamp.
TspManagment OutermostStamp(const AdvancedAttribStruct& attrs) {
  // Call this only for an advanced signer, as GetDeathTime does: without archive stamps the ES-C
  // stamp is dereferenced untested.
  if (attrs.attrArchiveTimeStamps.empty()) return TspManagment(*attrs.attrEscTimeStamp);
  std::vector<TspManagment> stamps = ArchiveStampsByTime(attrs);
  return std::move(stamps.back());
}

}  // namespace

void FreeResourse(SignInfo& info) {
  FreeAndClear(info.comment, info.signerCert, info.signatureValue);
}

void FreeResourse(SignTspInfo& info) {
  FreeArray(info.items, info.count);
}

void OperationResult::SetSignInfo(SignInfo& info) const {
  // The copies wait in owning pointers until HandOut is through, so a raise on the way frees them.
  BlockPtr<wchar_t> comment(signer_.comment ? CopyText(*signer_.comment) : nullptr);
  BlockPtr<uint8_t> cert(signer_.certificate ? CopyBytes(signer_.certificate->Der()) : nullptr);
  HandOut(signer_.signatureValue, info.signatureValue, info.signatureValueLen);
  if (comment) info.comment = comment.release();
  // Pointer and length change together; without a certificate both keep what the caller had there.
  if (cert) {
    info.signerCert = cert.release();
    info.signerCertLen = static_cast<uint32_t>(signer_.certificate->Der().size());
  }
  info.index = signer_.index;
  info.isCounterSign = signer_.isCounterSign;
  info.signatureValid = signatureValid_;
  info.isAdvanced = IsAdvanced();
  info.certificateValid = CertificateValid();
  info.timeFromTimeStamp = TimeFromTimeStamp();
  info.time = Time();
}

RecordPtr<SignTspInfo> OperationResult::GetSignTspInfo() const {
  const AdvancedAttribStruct& attrs = signer_.attrs;
  if (attrs.StampSlotCount() == 0) return nullptr;

  auto info = MakeRecord<SignTspInfo>();
  // An entry's position is its slot number, so a slot without a token stays as a null entry
  // instead of moving the later ones up.
  FillArray(info->items, info->count, std::views::iota(size_t{0}, attrs.StampSlotCount()), [&](size_t slot) {
    const ContentInfo* token = attrs.StampAt(slot);
    return token ? TspManagment(*token).SetTspInfoStruct(StampAttributeType(slot)).release() : nullptr;
  });
  // A signature stamp that is present but has no description voids the whole record; for the other
  // slots the null entry stays.
  if (attrs.attrSignatureTimeStamp && !info->items[AdvancedAttribStruct::kSignatureStampSlot]) return nullptr;
  return info;
}

RecordPtr<CertProofInfo> OperationResult::GetCertProofInfo(const ParsedCert& cert) const {
  auto info = NewCertProofInfo(cert);
  GetEvidence().DescribeProofs(cert, *info);
  return info;
}

RecordPtr<CertificateChain> OperationResult::GetCertChain() {
  // An empty chain must not read as a valid one.
  if (!signer_.certificate)
    return FormatCertificateChain({.elements = {}, .trustStatus = kTrustPartialChain});
  // The chain built here is kept in the verdict, so further calls reuse it until VerifyCertificate
  // resets the verdict.
  if (verdict_.chain.elements.empty())
    verdict_.chain = Common::GetCertificateChain(signer_.certificate, {.checkCrl = true});
  return FormatCertificateChain(verdict_.chain);
}

FILETIME OperationResult::GetDeathTime() const {
  // The outermost stamp decides for an advanced signature: if the signer's certificate ends in 3
  // years and that of the latest archive stamp in 12, the answer is the end of the 12 years.
  const CertPtr cert = IsAdvanced() ? OutermostStamp(signer_.attrs).GetTspCert() : signer_.certificate;
  return cert ? cert->NotAfter().value_or(FILETIME{}) : FILETIME{};
}

std::wstring OperationResult::GetSignType() const {
  std::wstring text = kEnhanced;
  // There are two tests and no else because a status that is neither of these adds no ending.
  if (QualifiedStatus().issuerStatus == ZORV_ISSUER_LISTED) text += kQualified;
  if (QualifiedStatus().issuerStatus == ZORV_ISSUER_NOT_LISTED) text += kNotQualified;
  // This returns before the stamp ending is considered, so an advanced signature never gets
  // cadesT. With a listed issuer and one archive stamp the text is kEnhanced, kQualified, cadesA.
  if (IsAdvanced()) return text + (signer_.attrs.attrArchiveTimeStamps.empty() ? cadesXLong : cadesA);
  return TimeFromTimeStamp() ? text + cadesT : text;
}

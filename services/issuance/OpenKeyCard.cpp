/*
 * Fills the key card record from a decoded request and frees such records again. The card joins
 * the requested extensions, the subject name and the key, and the key in turn holds its text
 * lines. Each FreeResourse overload has to release what the matching function allocated, so a new
 * field needs a change in both.
 */
#include "services/issuance/OpenKeyCard.h"

#include "certdata/CertRequest.h"
#include "certdata/Common.h"
#include "certdata/names/CertRdn.h"
#include "services/issuance/KeyParamLines.h"

RecordPtr<OpenKeyCardInfo> FormatOpenKeyCard(const CertificationRequest& request) {
  auto card = MakeRecord<OpenKeyCardInfo>();
  card->extensions = RequestedExtensions(request).release();
  card->subject = Common::FormatCertRDN(request.certificationRequestInfo.subject).release();
  card->key = FormatOpenKeyInfo(request.certificationRequestInfo.subjectPKInfo).release();
  return card;
}

RecordPtr<OpenKeyInfo> FormatOpenKeyInfo(const SubjectPublicKeyInfo& key) {
  auto info = MakeRecord<OpenKeyInfo>();
  HandOut(BytesOf(key.subjectPublicKey), info->key, info->keyLength);
  info->algorithmOid = Common::GetOIDByByObjectIdentifier(key.algorithm.algorithm);
  if (key.algorithm.parameters) {
    // Without parameters this pointer stays null. Parameters of an unknown form still get a
    // record, with a count of zero.
    info->parameters = AllocateZeroed<OpenKeyParamLines>();
    FillArray(info->parameters->lines, info->parameters->count,
              DescribeKeyParameters(BytesOf(*key.algorithm.parameters)),
              [](const std::string& line) { return CopyText(line); });
  }
  return info;
}

void FreeResourse(OpenKeyCardInfo& card) {
  FreeRecord(card.subject, card.extensions, card.key);
}

void FreeResourse(OpenKeyInfo& key) {
  FreeAndClear(key.key, key.algorithmOid);
  FreeRecord(key.parameters);
}

void FreeResourse(OpenKeyParamLines& parameters) {
  FreeArray(parameters.lines, parameters.count);
}

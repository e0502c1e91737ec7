/*
 * Builds a PKCS #10 request from either a caller's record or an existing certificate, signs it,
 * and checks the signature of requests that arrive. The information block is filled first. The key
 * pair is then made or opened, its public half goes into the block, and that half is used to find
 * the private key that signs. The private key must therefore match what the request carries, which
 * is also what the check relies on.
 */
#include "services/issuance/CreateCertRequest.h"

#include "base/Oids.h"
#include "certdata/extensions/CertExtensions.h"
#include "crypto/facade/SignedBytes.h"
#include "services/issuance/IssuingKey.h"

namespace {

void CertReqAttrFormat(Attributes& attributes, const CertExtensions& extensions) {
  // With neither usage set the request gets no attribute, rather than one that holds an empty
  // list.
  if (!extensions.eku && !extensions.keyUsage) return;
  Attribute& attribute = AppendNew(attributes);
  SetOid(attribute.attrType, oid::kRequestExtensions);
  SetAny(AppendNew(attribute.attrValues), *CertExtensionClass::FormateExtensions(extensions));
}

void FillFromRecord(CertificationRequestInfo& info, const CertRequestParam& param) {
  MoveInto(info.subject, Common::FormatName_t(param.subject));
  CertReqAttrFormat(info.attributes, param.extensions);
}

void FillFromTemplate(CertificationRequestInfo& info, const TBSCertificate& model) {
  CopyInto(info.subject, model.subject);
  const auto extensions = ExtensionsParsing::ParsingExtensions(model.extensions);
  Require(extensions);
  // The fields are carried over one by one, so whatever else the old certificate held stays out of
  // the request.
  CertExtensions renewed{};
  renewed.eku = extensions->eku;
  renewed.keyUsage = extensions->keyUsage;
  renewed.subjectSignTool = extensions->subjectSignTool;
  renewed.subjectAltName = extensions->subjectAltName;
  CertReqAttrFormat(info.attributes, renewed);
}

/// Everything but the public key.
AsnObject<CertificationRequestInfo> FillCertificationRequestInfo(const CertRequestParam& param) {
  AsnObject<Certificate> model;
  // The length alone picks the source. The export has refused a length without a pointer, so a
  // nonzero length can be read here, and a pointer with length 0 means the record is used.
  if (param.templateCertLen != 0)
    model = DecodeOrFail<Certificate>({param.templateCertDer, param.templateCertLen});
  auto info = AsnObject<CertificationRequestInfo>::Create();
  FailingWith(Error::RequestBuildFailed,
              [&] { model ? FillFromTemplate(*info, model->tbsCertificate) : FillFromRecord(*info, param); });
  return info;
}

}  // namespace

Bytes CreateCertRequestClass::CreateCertRequest(const KeyParam& keyParam, const CertRequestParam& param) {
  const AutoLogger trace(__func__);
  // The key comes last, so that a mistake in the record leaves no container behind.
  const auto info = FillCertificationRequestInfo(param);
  auto publicKey = Common::GenCryptKeyPair(keyParam);
  Require(publicKey);
  MoveInto(info->subjectPKInfo, std::move(publicKey));
  // IssuingKey looks up the private key by the public key in the block, so the block must have
  // received it by now.
  const auto key =
      FailingWith(Error::RequestBuildFailed, [&] { return IssuingKey(info->subjectPKInfo, keyParam.pin); });
  return key.Sign(*info, Error::RequestSignFailed);
}

bool CreateCertRequestClass::CheckCertReqSignature(const CertificationRequest& request) {
  const AutoLogger trace(__func__);
  const Bytes content = Common::GetEncode(request.certificationRequestInfo);
  const std::string algorithm = OidText(request.signatureAlgorithm.algorithm);
  // An encoding that failed or an algorithm without dotted text counts as a bad signature and
  // gives false instead of raising.
  return !content.empty() && !algorithm.empty() &&
         VerifySignedBytes(request.certificationRequestInfo.subjectPKInfo, content,
                           {algorithm, BytesOf(request.signature)});
}

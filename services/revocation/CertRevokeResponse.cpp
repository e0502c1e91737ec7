/*
 * Builds and reads an authority's answer to a revocation request. Creation turns the status
 * record, and the revoked certificate's name and serial if given, into a structure that is encoded
 * and signed with the caller's certificate and pin. Parsing takes only signed messages and moves
 * the signer, the status and the certificate into the record one after another, so a failure
 * midway leaves the earlier ones there to be released.
 */
#include "services/revocation/CertRevokeResponse.h"

#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/names/CertRdn.h"
#include "certdata/names/RecordLists.h"
#include "messages/sign/SignInMemory.h"
#include "messages/verify/OpenedMessage.h"
#include "messages/verify/SignAnalyseClass.h"
#include "services/StatusInfo.h"

namespace {

/// Accepted from a caller beside ZORV_NO_FAIL_INFO.
constexpr int32_t kFailInfoOmitted = -1;

void FillStatus(PKIStatusInfo& status, const PKIStatusInfoStruct& info) {
  // RFC 4210 5.2.3 defines no other PKIStatus.
  Require(info.status >= PKIStatus_granted && info.status <= PKIStatus_keyUpdateWarning, Error::BadArgument);
  status.status = info.status;
  // A granted status ends here: failInfo and texts that come with it are neither checked nor
  // encoded.
  if (info.status == PKIStatus_granted) return;
  if (info.failInfo != kFailInfoOmitted && info.failInfo != ZORV_NO_FAIL_INFO) {
    // The value is the number of a bit, not a mask: 2 sets bit 2 of the bit string.
    Require(IsFailureBit(info.failInfo), Error::BadArgument);
    SetBit(Ensure(status.failInfo), info.failInfo);
  }
  if (!info.texts) return;
  for (const wchar_t* text : CallerList(info.texts, info.textCount)) {
    // A null list means no texts, but a null entry within a list raises.
    Require(text, Error::BadArgument);
    AppendStatusText(status, text);
  }
}

void FillRevokedCert(RevokedCertInfo& cert, const RevokedCertInfoStruct& info) {
  // A revoked certificate is identified by both issuer and serial, so half an identification
  // raises.
  Require(info.issuer && info.serial && info.serialLength != 0, Error::BadArgument);
  MoveInto(cert.issuerName, Common::FormatName_t(*info.issuer));
  SetBytes(cert.serialNumber, {info.serial, info.serialLength});
}

AsnObject<RevokeResponse> FillRevokeRespStruct(const RevokeResponseInfo& info) {
  auto response = AsnObject<RevokeResponse>::Create();
  FillStatus(response->status, *info.status);
  if (info.revokedCert) FillRevokedCert(Ensure(response->certRevokeInfo), *info.revokedCert);
  return response;
}

Bytes SignRevokeResp(ByteView response, const CertBlob& signer) {
  return SignInMemory(response, oid::kRevokeResponse, {signer.certDer, signer.certLen}, signer.pin);
}

RecordPtr<RevokedCertInfoStruct> DescribeRevokedCert(const RevokedCertInfo& cert) {
  auto info = MakeRecord<RevokedCertInfoStruct>();
  info->issuer = Common::FormatCertRDN(cert.issuerName).release();
  info->serial = CopyBytes(BytesOf(cert.serialNumber));
  info->serialLength = static_cast<uint32_t>(cert.serialNumber.size);
  return info;
}

}  // namespace

Bytes CertRevokeResponseClass::CreateRevokeResponse(const RevokeResponseInfo& info) {
  const AutoLogger trace(__func__);
  return SignRevokeResp(EncodeOrFail(*FillRevokeRespStruct(info)), *info.signerCert);
}

void CertRevokeResponseClass::ParseRevokeResponse(ByteView message, RevokeResponseInfo& info) {
  const AutoLogger trace(__func__);
  // Unlike a request, an unsigned response is refused before its content is looked at.
  Require(SignAnalyseClass::IsDataSigned(message), Error::SignatureIntegrityFailed);
  OpenedMessage opened = OpenSignedMessage(message);
  // Handed over before the content is decoded, so the record names the signer even when decoding
  // raises.
  info.signer = opened.signer.release();
  const auto response = DecodeOrFail<RevokeResponse>(opened.content);
  info.status = ParseDVCSPKIStatus(response->status).release();
  if (response->certRevokeInfo) info.revokedCert = DescribeRevokedCert(*response->certRevokeInfo).release();
}

void FreeResourse(RevokedCertInfoStruct& info) {
  FreeRecord(info.issuer);
  FreeAndClear(info.serial);
}

void FreeResourse(RevokeResponseInfo& info) {
  FreeRecord(info.status, info.revokedCert, info.signer);
}

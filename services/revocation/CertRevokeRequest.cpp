/*
 * Builds and reads a holder's revocation request. Creation copies issuer and serial out of the
 * certificate, adds the caller's reason, date and texts, encodes the lot and, if asked, signs it
 * with that same certificate. Parsing first decides whether the message is signed, then describes
 * the bare or the enclosed request in the caller's record. What the record receives belongs to it
 * until FreeResourse.
 */
#include "services/revocation/CertRevokeRequest.h"

#include <utility>

#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/names/CertRdn.h"
#include "certdata/names/NameText.h"
#include "messages/sign/SignInMemory.h"
#include "messages/verify/OpenedMessage.h"
#include "messages/verify/SignAnalyseClass.h"
#include "runtime/text/Text.h"
#include "runtime/time/Zorv_time.h"
#include "validation/RevocationReason.h"

namespace {

// A null text leaves the member null, so the optional field is left out of the encoding.
void SetOptionalText(OCTET_STRING_t*& member, const wchar_t* text) {
  if (text) SetBytes(Ensure(member), AsBytes(NarrowName(StringType::Utf8, text)));
}

wchar_t* CopyOptionalText(const OCTET_STRING_t* member) {
  return member ? CopyText(WidenName(kCodePageUtf8, BytesOf(*member))) : nullptr;
}

AsnObject<RevokeRequest> FillRevokeReqStruct(const TBSCertificate& cert, const CertRevokeInfo& info) {
  auto request = AsnObject<RevokeRequest>::Create();
  CopyInto(request->issuerName, cert.issuer);
  SetBytes(request->serialNumber, BytesOf(cert.serialNumber));
  // An unknown reason raises before it reaches the structure.
  Require(IsCrlReason(info.reason), Error::BadArgument);
  request->reason = info.reason;
  MoveInto(request->invalidityDate, Zorv_time::ConvertFileTimeToGeneralizedTime(info.invalidityDate));
  SetOptionalText(request->passphrase, info.passphrase);
  SetOptionalText(request->comment, info.comment);
  return request;
}

Bytes SignRevokeReq(ByteView request, ByteView cert) {
  return SignInMemory(request, oid::kRevokeRequest, cert, /*pin=*/nullptr);
}

void Describe(const RevokeRequest& request, CertRevokeInfo& info) {
  // Guards the cast to the unsigned field below: a decoded -1 would otherwise be reported as
  // 4294967295.
  Require(std::in_range<uint32_t>(request.reason), Error::DecodeFailed);
  info.issuer = Common::FormatCertRDN(request.issuerName).release();
  HandOut(BytesOf(request.serialNumber), info.serial, info.serialLength);
  // The date is optional in a message. When it is absent, the zero of the zeroed record remains.
  if (request.invalidityDate)
    info.invalidityDate = Zorv_time::ConvertGeneralizedTimeToFileTime(*request.invalidityDate);
  info.reason = static_cast<uint32_t>(request.reason);
  info.passphrase = CopyOptionalText(request.passphrase);
  info.comment = CopyOptionalText(request.comment);
}

bool IsAbout(const RevokeRequest& request, const ParsedCert& cert) {
  const auto id = AsnObject<IssuerAndSerialNumber>::Create();
  CopyInto(id->issuer, request.issuerName);
  SetBytes(id->serialNumber, BytesOf(request.serialNumber));
  return cert.Is(*id);
}

}  // namespace

Bytes CertRevokeClass::CreateRevokeRequest(const CertRevokeInfo& info) {
  const AutoLogger trace(__func__);
  const ByteView cert(info.certificate, info.certificateLength);
  // The decoded certificate is a temporary that lives to the end of this statement, so the
  // reference to its tbsCertificate holds while the request is filled and encoded.
  Bytes request = EncodeOrFail(*FillRevokeReqStruct(DecodeOrFail<Certificate>(cert)->tbsCertificate, info));
  return info.isSigned ? SignRevokeReq(request, cert) : request;
}

void CertRevokeClass::ParseRevokeRequest(ByteView message, CertRevokeInfo& info) {
  const AutoLogger trace(__func__);
  info.isSigned = SignAnalyseClass::IsDataSigned(message);
  // An unsigned request leaves info.signer null.
  if (!info.isSigned) return Describe(*DecodeOrFail<RevokeRequest>(message), info);

  OpenedMessage opened = OpenSignedMessage(message);
  const auto request = DecodeOrFail<RevokeRequest>(opened.content);
  Describe(*request, info);
  // Only its holder may have a certificate revoked, however good another signer's certificate is.
  if (!opened.signerCert || !IsAbout(*request, *opened.signerCert)) opened.signer->certificateValid = false;
  // Ownership passes to the record last, because release() empties opened.signer and the verdict
  // above is written through it.
  info.signer = opened.signer.release();
}

void FreeResourse(CertRevokeInfo& info) {
  FreeAndClear(info.certificate, info.serial, info.passphrase, info.comment);
  FreeRecord(info.issuer, info.signer);
}

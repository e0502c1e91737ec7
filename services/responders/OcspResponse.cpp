/*
 * Builds OCSP answers from the caller's records. An unsuccessful status gives a bare response with
 * nothing signed. A successful one goes through three steps: the response data is filled and
 * encoded, those octets are signed with the responder's key, and both are wrapped into the basic
 * response. The records are checked as they are read, so a bad entry raises in the middle of the
 * work and no partial answer gets out.
 */
#include "services/responders/OcspResponse.h"

#include <span>

#include "certdata/Der.h"
#include "certdata/names/RecordLists.h"
#include "crypto/facade/SignedBytes.h"
#include "runtime/time/Zorv_time.h"
#include "validation/RevocationReason.h"
#include "validation/ocsp/CertId.h"
#include "validation/ocsp/OcspSignature.h"
#include "validation/ocsp/SuccessfulResponse.h"

namespace {

/// RFC 6960 4.2.1: 4 is not used.
bool IsResponseStatus(int32_t status) {
  // The accepted values are 0 to 3, 5 and 6.
  return status >= OCSPResponseStatus_successful && status <= OCSPResponseStatus_unauthorized && status != 4;
}

AsnObject<CertID> BuildCertId(const OcspCertIdInfo& id) {
  // The hash algorithm and the serial number are what identifies the certificate, so neither may
  // be missing.
  Require(id.hashOid && id.serialLen != 0, Error::BadArgument);
  return MakeCertId({id.hashOid, CallerList(id.issuerNameHash, id.issuerNameHashLen),
                     CallerList(id.issuerKeyHash, id.issuerKeyHashLen), CallerList(id.serial, id.serialLen)});
}

// Sets the chosen alternative together with its content, because the encoder goes by `present`.
// Only a revoked status has details to fill in.
void FillCertStatus(CertStatus& value, const OcspCertStatus& status) {
  switch (status.certStatus) {
    case ZORV_OCSP_GOOD:
      value.present = CertStatus_PR_good;
      return;
    case ZORV_OCSP_UNKNOWN:
      value.present = CertStatus_PR_unknown;
      return;
    case ZORV_OCSP_REVOKED:
      Require(status.revokedInfo && IsCrlReason(status.revokedInfo->reason), Error::BadArgument);
      value.present = CertStatus_PR_revoked;
      MoveInto(value.choice.revoked.revocationTime,
               Zorv_time::ConvertFileTimeToGeneralizedTime(status.revokedInfo->revocationTime));
      // The reason is written even when it is "unspecified", unlike in the CRL entries, where that
      // value is left out.
      Ensure(value.choice.revoked.revocationReason) = status.revokedInfo->reason;
      return;
    default:
      Fail(Error::BadArgument);
  }
}

void FillSingleResponse(SingleResponse& response, const OcspCertStatusEntry& entry) {
  Require(entry.certId && entry.status, Error::BadArgument);
  MoveInto(response.certID, BuildCertId(*entry.certId));
  FillCertStatus(response.certStatus, *entry.status);
  // The status is stated as of now, and no time of a next update is given.
  MoveInto(response.thisUpdate, Zorv_time::SystemTimeAsGeneralizedTime());
}

}  // namespace

void RequireDefinedValues(int32_t responseStatus, const OcspCertStatusList* statuses) {
  Require(IsResponseStatus(responseStatus), Error::BadArgument);
  // An unsuccessful answer carries no entries, so their reasons cannot matter. Missing lists are
  // left for the step that builds the answer.
  if (responseStatus != OCSPResponseStatus_successful || !statuses || !statuses->entries) return;
  for (const OcspCertStatusEntry* entry : std::span(statuses->entries, statuses->count)) {
    // Null entries and null statuses are passed over here. FillResponseData skips the former, and
    // FillSingleResponse raises on the latter.
    const OcspCertStatus* status = entry ? entry->status : nullptr;
    if (status && status->certStatus == ZORV_OCSP_REVOKED && status->revokedInfo) {
      Require(IsCrlReason(status->revokedInfo->reason), Error::BadArgument);
    }
  }
}

Bytes OCSPResponseClass::CreateRefusal(int32_t responseStatus) {
  const auto response = AsnObject<OCSPResponse>::Create();
  response->responseStatus = responseStatus;
  return EncodeOrFail(*response);
}

Bytes OCSPResponseClass::CreateOcspResp(int32_t responseStatus) const {
  const AutoLogger trace(__func__);
  if (responseStatus != OCSPResponseStatus_successful) return CreateRefusal(responseStatus);
  return EncodeOrFail(*SuccessfulOcspResponse(FillBasicResponse()));
}

Bytes OCSPResponseClass::FillBasicResponse() const {
  // The certificate supplies the responder's name, the public key that leads to the signing key,
  // and the copy sent along with the signature.
  const CertPtr cert =
      ParsedCert::ParseOrFail(CallerList(responder_.certDer, responder_.certLen), Error::None);
  // The data is encoded once, and the same octets are signed and sent. Encoding it a second time
  // for the output could break the signature if the two results ever differed.
  const Bytes data = EncodeOrFail(*FillResponseData(*cert));
  return ber::WriteElement(ber::kSequence, {data, SignResponseData(data, *cert)});
}

AsnObject<ResponseData> OCSPResponseClass::FillResponseData(const ParsedCert& cert) const {
  auto data = AsnObject<ResponseData>::Create();
  data->responderID.present = ResponderID_PR_byName;
  CopyInto(data->responderID.choice.byName, cert.Fields().subject);
  MoveInto(data->producedAt, Zorv_time::SystemTimeAsGeneralizedTime());
  for (const OcspCertStatusEntry* entry : CallerList(statuses_.entries, statuses_.count)) {
    // A null entry is skipped without an error, so the answer can hold fewer responses than
    // `count`.
    if (entry) FillSingleResponse(AppendNew(data->responses), *entry);
  }
  return data;
}

Bytes OCSPResponseClass::SignResponseData(ByteView data, const ParsedCert& cert) const {
  const auto signature = SignBytes(cert.PublicKey(), responder_.pin, data);
  Require(signature, Error::SignFailed);
  // The algorithm is known only after signing. That is early enough, because in an OCSP answer it
  // stands beside the signed data and not within it.
  const auto algorithm = AsnObject<AlgorithmIdentifier>::Create();
  Require(Common::SetAlgorithmIdentifier(*algorithm, signature->algorithmOid));
  return WriteSignatureFields(*algorithm, signature->value, cert);
}

// TspManagment as a client: the request, and the exchange with a service.
#include "certdata/Der.h"
#include "messages/timestamp/TspManagment.h"
#include "messages/timestamp/TspProtocol.h"
#include "runtime/http/HttpDownloader.h"

namespace {

// Posts the request and decodes the body of the answer. A failed transfer and a body that is no
// TimeStampResp both raise.
AsnObject<TimeStampResp> GetTspResponse(std::wstring_view serviceUrl, ByteView request) {
  Bytes answer;
  Require(HttpDownloader(/*post=*/true, serviceUrl, request).perform(answer), Error::NetworkDataUnavailable);
  return DecodeOrFail<TimeStampResp>(answer);
}

}  // namespace

Bytes TspManagment::CreateTspRequest(const TspRequestParams& params, ByteView imprint) {
  const auto request = AsnObject<TimeStampReq>::Create();
  request->version = kTspVersion;
  // Ensure creates an optional field, so each one is touched only when it is wanted and otherwise
  // stays out of the DER.
  if (params.certReq) Ensure(request->certReq) = 1;
  if (params.policyOid) Require(Common::SetObjectIdentifier(Ensure(request->reqPolicy), params.policyOid));
  if (params.nonce && params.nonceLen != 0) SetBytes(Ensure(request->nonce), {params.nonce, params.nonceLen});

  AlgorithmIdentifier& algorithm = request->messageImprint.hashAlgorithm;
  Require(Common::SetObjectIdentifier(algorithm.algorithm, params.hashOid));
  // The parameters are an open type and take a whole element, here the NULL 05 00.
  SetBytes(Ensure(algorithm.parameters), ber::kNullElement);
  SetBytes(request->messageImprint.hashedMessage, imprint);
  return EncodeOrFail(*request);
}

bool TspManagment::CreateTimeStamp(std::wstring_view serviceUrl, const std::string& hashOid,
                                   ByteView imprint) {
  // Failures come back as false. The answer is checked in `received` and moved into this object at
  // the very end, so a failed attempt leaves an earlier token in place.
  return GuardStep("TspManagment::CreateTimeStamp", Error::None, [&] {
    Require(!serviceUrl.empty() && !imprint.empty(), Error::BadArgument);
    // Zeroed, so neither policy nor nonce is sent. certReq asks for the authority's certificate,
    // which the signature check below needs.
    TspRequestParams params{};
    params.hashOid = hashOid.c_str();
    params.certReq = true;
    const auto response = GetTspResponse(serviceUrl, CreateTspRequest(params, imprint));
    Require(IsGranted(response->status), Error::TspStatusBad);
    // The token is optional in the response, so a granted status alone does not prove that there
    // is one.
    Require(response->timeStampToken);

    TspManagment received(*response->timeStampToken);
    Require(received.CheckTspSignature({}), Error::TimeStampMalformed);
    // RFC 3161 2.2: a genuine token over other data is no answer to this request.
    Require(received.GetTspHashOid() == hashOid && received.TspCompareHash(imprint),
            Error::TimeStampMalformed);
    *this = std::move(received);
  });
}

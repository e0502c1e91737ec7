/*
 * Answers time-stamp requests under RFC 3161. Grant checks the request, builds the TSTInfo, signs
 * it and stores the token in the response. A fault of the request travels as a Rejection with its
 * PKI failure code, and any other exception is treated as a failure of the service. Both end as a
 * rejection in the same response object, so GetTSRespData has something to encode whichever way
 * CreateTimeStampResp ends.
 */
#include "services/responders/TimeStampResponse.h"

#include <algorithm>
#include <source_location>
#include <span>

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "messages/sign/SignInMemory.h"
#include "messages/timestamp/TspProtocol.h"
#include "runtime/text/Text.h"
#include "runtime/time/Zorv_time.h"
#include "services/StatusInfo.h"

namespace {

constexpr char kDefaultPolicy[] = "1.2.643.2.2.38.4";

/// Raised for a fault of the request. Any other failure is the system's.
struct Rejection {
  e_PKIFailureInfo reason;
};

// The error is recorded before the throw, so it is there when SetRespErrorInfo quotes the
// messages. The default argument makes the record point to the caller's line. Use this for what
// the client sent and Require for what the server supplied, since the choice decides which failure
// the client is told about.
void RejectUnless(bool condition, e_PKIFailureInfo reason, Error code,
                  std::source_location where = std::source_location::current()) {
  if (condition) return;
  RecordError(code, where);
  throw Rejection{reason};
}

/// RFC 3161 2.4.1: one request of version 1, and nothing after it.
AsnObject<TimeStampReq> DecodeRequest(ByteView der) {
  RejectUnless(!der.empty(), PKIFailureInfo_badRequest, Error::BadArgument);
  auto request = TryDecode<TimeStampReq>(der);
  // Reading the outer element gives its true length, which exposes trailing octets. A request of
  // 60 octets followed by one more has an element of 60 against an input of 61 and is refused as
  // badly formatted.
  const std::optional<ber::Element> element = ber::ReadElement(der);
  RejectUnless(
      request && element && element->encoding.size() == der.size() && request->version == kTspVersion,
      PKIFailureInfo_badDataFormat, Error::DecodeFailed);
  return request;
}

/// Whether `der` is one element that, with all it holds, has definite lengths written in the fewest octets.
bool IsDerFramed(ByteView der) {
  const ber::Header header = ber::ReadHeader(der);
  // A header without a length has the indefinite form, which DER forbids. The sizes must also add
  // up exactly, with nothing left over.
  if (header.status != ber::Status::Complete || !header.length || header.size + *header.length != der.size())
    return false;
  // Counts the identifier octets, which are several when the low five bits are all set. The length
  // octets are then compared with the shortest form: 30 81 05 has a header of 3 octets, but DER
  // would write 30 05, so 1 + 2 - 1 = 2 differs from 3 and the element is refused.
  size_t identifierSize = 1;
  if ((header.tag & 0x1F) == 0x1F) {
    while (der[identifierSize++] & 0x80) continue;
  }
  // A length in the fewest octets has as many as DER's header.
  if (header.size != identifierSize + ber::WriteHeader(header.tag, *header.length).size() - 1) return false;
  if (!header.IsConstructed()) return true;
  // Each child must pass the same test. The remainder shrinks by one whole child per round, and
  // octets that do not form an element give false.
  for (ByteView rest = der.subspan(header.size); !rest.empty();) {
    const std::optional<ber::Element> child = ber::ReadElement(rest);
    if (!child || !IsDerFramed(child->encoding)) return false;
    rest = rest.subspan(child->encoding.size());
  }
  return true;
}

/// The token repeats the imprint, whose parameters the decoder keeps as they came.
void CheckImprintIsDer(const TimeStampReq& request) {
  const ANY_t* parameters = request.messageImprint.hashAlgorithm.parameters;
  RejectUnless(!parameters || IsDerFramed(BytesOf(*parameters)), PKIFailureInfo_badDataFormat,
               Error::DecodeFailed);
}

/// The length of the hash is the client's own business: the token only repeats it.
void CheckHashAlgAndLengthValue(const TimeStampReq& request, const TspServerParams& params) {
  const std::string hashOid = OidText(request.messageImprint.hashAlgorithm.algorithm);
  RejectUnless(!hashOid.empty(), PKIFailureInfo_badAlg, Error::TspUnknownAlgorithm);
  // A count without a list is the server's mistake, so it must not be reported to the client as a
  // bad algorithm.
  Require(params.hashOids || params.hashOidCount == 0, Error::BadArgument);
  // A null entry counts as empty text and cannot match, because `hashOid` is known not to be
  // empty. With no algorithms configured, no request is accepted.
  const bool accepted = std::ranges::any_of(std::span(params.hashOids, params.hashOidCount),
                                            [&](const char* oid) { return TextOrEmpty(oid) == hashOid; });
  RejectUnless(accepted, PKIFailureInfo_badAlg, Error::TspUnsupportedHash);
}

void CheckReqExtensions(const TimeStampReq& request) {
  // Extensions that are not critical are let through and ignored.
  RejectUnless(std::ranges::none_of(Items(request.extensions), IsCritical),
               PKIFailureInfo_unacceptedExtension, Error::TspUnsupportedCriticalExtension);
}

void CheckRequestCorrectly(const TimeStampReq& request, const TspServerParams& params) {
  // The hash is checked first, so a request with both faults is answered with badAlg.
  CheckHashAlgAndLengthValue(request, params);
  CheckReqExtensions(request);
}

std::string PolicyFor(const TimeStampReq& request, const TspServerParams& params) {
  // A policy named in the request comes first, then the configured one, then the default.
  if (request.reqPolicy) return OidText(*request.reqPolicy);
  return params.policyOid ? params.policyOid : kDefaultPolicy;
}

/// A positive INTEGER (RFC 3161 2.4.2) in the fewest octets (X.690 8.3.2).
ByteView SerialNumberOf(const TspServerParams& params) {
  Require(params.serial && params.serialLen != 0, Error::BadArgument);
  const ByteView serial = MinimalInteger({params.serial, params.serialLen});
  // After shortening, a set top bit would mean a negative number and a lone zero octet would mean
  // zero. So 80 and 00 00 are refused, while 00 80 is kept as 128, whose leading zero is needed
  // for the sign.
  Require((serial.front() & 0x80) == 0 && (serial.size() > 1 || serial.front() != 0), Error::BadArgument);
  return serial;
}

AsnObject<TSTInfo> CreateTSTInfo(const TimeStampReq& request, const TspServerParams& params) {
  Require(params.accuracy >= 0, Error::BadArgument);
  auto info = AsnObject<TSTInfo>::Create();
  info->version = kTspVersion;
  Require(Common::SetObjectIdentifier(info->policy, PolicyFor(request, params)));
  // The client compares the imprint and the nonce with what it sent, so both are repeated
  // unchanged.
  CopyInto(info->messageImprint, request.messageImprint);
  SetBytes(info->serialNumber, SerialNumberOf(params));
  auto genTime = Zorv_time::ConvertFileTimeToGeneralizedTime(params.genTime);
  Require(genTime, Error::BadArgument);
  MoveInto(info->genTime, std::move(genTime));
  // An accuracy of zero means that none is stated, and the field stays out of the token.
  if (params.accuracy != 0) MoveInto(info->accuracy, MakeAccuracy(static_cast<uint64_t>(params.accuracy)));
  if (request.nonce) SetBytes(Ensure(info->nonce), BytesOf(*request.nonce));
  return info;
}

AsnObject<ContentInfo> SignTSTInfo(const TSTInfo& info, const TspServerParams& params) {
  const ByteView cert(params.certDer, params.certDer ? params.certLen : 0);
  // The signed message comes back encoded and is decoded again, because the response holds the
  // token as a structure.
  return DecodeOrFail<ContentInfo>(SignInMemory(EncodeOrFail(info), oid::kTstInfo, cert, params.pin));
}

}  // namespace

bool TimeStampResponse::CreateTimeStampResp(ByteView request, const TspServerParams* params) {
  const AutoLogger trace("TimeStampResponse::CreateTimeStampResp");
  // No exception from Grant leaves this function. False means that the response now carries a
  // rejection, which still has to be sent.
  try {
    Grant(request, params);
    return true;
  } catch (const Rejection& rejection) {
    SetRespErrorInfo(rejection.reason);
  } catch (...) {
    CreateErrorInfo();
  }
  return false;
}

Bytes TimeStampResponse::GetTSRespData() const {
  return EncodeOrFail(*response_);
}

void TimeStampResponse::Grant(ByteView requestDer, const TspServerParams* params) {
  // Missing parameters are the server's fault, so this raises an ordinary failure and not a
  // Rejection.
  Require(params, Error::BadArgument);
  const auto request = DecodeRequest(requestDer);
  CheckImprintIsDer(*request);
  CheckRequestCorrectly(*request, *params);
  // The token is complete and signed before it is moved in, and the granted status follows last. A
  // failure on the way therefore leaves no token in a response that is about to become a
  // rejection.
  MoveInto(response_->timeStampToken, SignTSTInfo(*CreateTSTInfo(*request, *params), *params));
  response_->status.status = PKIStatus_granted;
}

void TimeStampResponse::SetRespErrorInfo(e_PKIFailureInfo reason) {
  Reject(response_->status, reason);
  QuoteErrorMessages(response_->status);
}

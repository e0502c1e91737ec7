// What the client and the server must agree on about a request: its services, and what an answer's imprint
// covers.
#pragma once

#include <functional>

#include "certdata/Der.h"
#include "zorv/dvcs.h"

/// Whether the service validates a signed document.
constexpr bool IsVsd(long service) {
  return service == ZORV_DVCS_VSD || service == ZORV_DVCS_VSD_AUTHORITY;
}

/// The service as an answer reports it.
constexpr long ReportedService(long service) {
  return IsVsd(service) ? long{ZORV_DVCS_VSD} : service;
}

/// Raises as DecodeOrFail does. The decoder accepts any service with any data: see DataFitsService.
AsnObject<DVCSRequest> DecodeDVCSRequest(ByteView der);

/// Whether the service is known and the data is an alternative that it takes, down to the targets of a list.
/// No alternative of a stranger's request may be read before this holds.
bool DataFitsService(const DVCSRequest& request);

/// DecodeDVCSRequest, which also raises, without a code, unless the data fits the service.
AsnObject<DVCSRequest> DecodeFittingRequest(ByteView der);

/// Whether each imprint of a request by hash is one that a signer of `signature` is checked against: it has
/// an algorithm that a signer digests the content with, and no other imprint has that algorithm. The verifier
/// takes the first imprint of each signer's algorithm and looks at no other, yet an answer covers them all.
bool EveryImprintIsChecked(const DVCSMessageInfo& info, const SignedData& signature);

/// Whether a server checks all that an answer about `data` covers: true unless the data is by hash, whose
/// signature must then come without content and whose imprints must pass EveryImprintIsChecked. A signature
/// that cannot be read is not checked.
bool CoversOnlyWhatIsChecked(const DVCSData& data);

/// The octets of the signed message in the DVCSData of a vsd request.
auto& SignedMessageOf(auto& data) {
  return data.present == DVCSData_PR_messageInfo ? data.choice.messageInfo.message : data.choice.message;
}

/// Hashes bytes, or raises.
using HashFunction = std::function<Bytes(ByteView)>;

/// The value of the imprint that an answer about `data` carries; for an imprint, its own. Raises when the
/// data cannot be encoded.
Bytes ImprintValue(const DVCSData& data, const HashFunction& hash);

/// An imprint whose algorithm has no parameters. False when `hashOid` is no identifier, which is recorded.
[[nodiscard]] bool SetImprint(MessageImprint& imprint, std::string_view hashOid, ByteView value);

/// Makes `data`, which is new, a list of this one certificate without a chain.
void SetSoleTarget(DVCSData& data, AsnObject<Certificate> cert);

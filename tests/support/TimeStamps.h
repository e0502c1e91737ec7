// The time-stamp client's calls, with values for results.
#pragma once

#include "tests/support/Results.h"
#include "tests/support/Signer.h"

using TspResponseInfo = OutRecord<ParseTspResponseInfo, FreeTspResponseInfoStruct>;

/// CreateTspRequest; raises when that fails.
inline Bytes TspRequestFor(ByteView data, const TspRequestParams& params) {
  OutBuffer request;
  MustSucceed(CreateTspRequest(&params, data.data(), data.size(), &request.data, &request.size));
  return request.bytes();
}

/// ParseTspResponse; raises when that fails.
inline TspResponseInfo TspResponseOf(ByteView response) {
  TspResponseInfo info;
  MustSucceed(ParseTspResponse(response.data(), response.size(), &info.pointer));
  return info;
}

/// The answer of our own responder to a DER request, as if its clock showed `genTime`. It takes GOST
/// R 34.11-94, SHA-1 and SHA-256.
Bytes OwnTsaResponse(const Signer& tsa, ByteView request, FILETIME genTime);

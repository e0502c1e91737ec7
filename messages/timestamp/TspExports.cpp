/*
 * Offers the time-stamp operations to C callers, checking the arguments and leaving the protocol
 * to TspManagment. Results pass to the caller, who returns a parsed response through
 * FreeTspResponseInfoStruct.
 */
#include "base/Oids.h"
#include "crypto/facade/SignedBytes.h"
#include "messages/timestamp/TspManagment.h"
#include "runtime/ExportGuard.h"

namespace {
constexpr std::string_view kTestText = "Hello TSP!!!";
}  // namespace

int CreateTspRequest(const TspRequestParams* params, const uint8_t* data, uint32_t length, uint8_t** request,
                     uint32_t* requestLength) {
  return GuardExport(__func__, Error::TspRequestFailed, [&] {
    Require(params && params->hashOid && data && length != 0 && request && requestLength, Error::BadArgument);
    // The caller gives the data, not its hash; hashing with the algorithm from `params` keeps the
    // imprint and the named algorithm in step.
    const Bytes imprint = HashOrFail(params->hashOid, {data, length});
    HandOut(TspManagment::CreateTspRequest(*params, imprint), *request, *requestLength);
  });
}

int ParseTspResponse(const uint8_t* response, uint32_t length, ParseTspResponseInfo** info) {
  return GuardExport(__func__, Error::None, [&] {
    Require(response && length != 0 && info, Error::BadArgument);
    *info = TspManagment::ParseTspResponse({response, length}).release();
  });
}

void FreeTspResponseInfoStruct(ParseTspResponseInfo** info) {
  FreeExport(__func__, info);
}

// Requests a real stamp over a fixed text, so success covers the exchange and the token's checks.
int TestTSP(const wchar_t* url, bool* works, uint8_t** tsaCert, uint32_t* tsaCertLength) {
  return GuardExport(__func__, Error::None, [&] {
    // Set before the other arguments are checked, so a failure there already reads as false.
    if (works) *works = false;
    Require(url && works && tsaCert && tsaCertLength, Error::BadArgument);
    TspManagment client;
    Require(client.CreateTimeStamp(url, oid::kSha1, HashOrFail(oid::kSha1, AsBytes(kTestText))));
    HandOut(client.GetTspCertEncode(), *tsaCert, *tsaCertLength);
    *works = true;
  });
}

/*
 * Answers a time-stamp request through the library's responder, with the signer's certificate, a
 * caller-chosen time and the fixed serial number 1.
 */
#include "tests/support/TimeStamps.h"

#include "base/Oids.h"

Bytes OwnTsaResponse(const Signer& tsa, ByteView request, FILETIME genTime) {
  const uint8_t serial[] = {1};
  // Writable strings, since hashOids is built from char pointers.
  std::string accepted[] = {oid::kGostR3411, oid::kSha1, oid::kSha256};
  char* hashOids[] = {accepted[0].data(), accepted[1].data(), accepted[2].data()};
  // The parameters just point at the arrays above and at the signer's DER, which must outlive the
  // call.
  const TspServerParams params = {.serial = serial,
                                  .serialLen = sizeof serial,
                                  .genTime = genTime,
                                  .hashOidCount = std::size(hashOids),
                                  .hashOids = hashOids,
                                  .certDer = tsa.der.data(),
                                  .certLen = static_cast<uint32_t>(tsa.der.size())};
  OutBuffer response;
  CreateTimeStampResp(request.data(), request.size(), &params, &response.data, &response.size);
  return response.bytes();
}

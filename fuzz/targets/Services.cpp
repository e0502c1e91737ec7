// Both sides of OCSP and of time stamping.
#include "base/Oids.h"
#include "fuzz/harness/Rogue.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/PeerServices.h"
#include "tests/support/TimeStamps.h"

namespace {

// ---- OCSP ----

Bytes OcspRequest(const Cast& cast, Command options) {
  // The order matters to OpenSSL: -issuer has to precede the -cert it applies to, and a digest
  // option affects only the identifiers after it. The caller's options therefore go last.
  options.insert(options.begin(),
                 {"ocsp -reqout - -issuer", cast.onlineCa.certFile, "-cert", cast.onlineUser.certFile});
  return OpenSsl(options);
}

Seeds OcspRequestSeeds(const Cast& cast) {
  // The second request asks about two certificates: the online user with the default digest, and
  // serial 255 with SHA-256.
  return {OcspRequest(cast, {"-no_nonce"}), OcspRequest(cast, {"-sha256 -serial 255"}),
          OcspRequest(cast, {"-signer", cast.rogueUser.certFile, "-signkey", cast.rogueUser.keyFile})};
}

bool RunOcspRequest(ByteView input) {
  OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> request;
  if (ParseOcspRequest(input.data(), input.size(), &request.pointer) != 1) return false;

  // One status serves all entries, which only point to it.
  OcspCertStatus good = {.certStatus = ZORV_OCSP_GOOD};
  std::vector<OcspCertStatusEntry> entries;
  for (OcspCertIdInfo* id : std::span(request->entries, request->count)) entries.push_back({id, &good});
  // Pointers are taken in a second loop, once entries has its final size. Taken while it still
  // grows, they would dangle after a reallocation.
  std::vector<OcspCertStatusEntry*> pointers;
  for (OcspCertStatusEntry& entry : entries) pointers.push_back(&entry);
  const OcspCertStatusList statuses = {request->count, pointers.data()};
  const OcspResponderInfo responder = {ServerBlob().certDer, ServerBlob().certLen};
  return !OutputOf(CreateOcspResponse, 0, &responder, &statuses).empty();
}

Bytes AnswerOf(const PeerOcsp& responder) {
  const FakeWeb web({{kOcspUrl, responder}});
  return OutputOf(GetOcspResponseByCert, Kept(kOnlineUser).data(), Kept(kOnlineUser).size());
}

Seeds OcspAnswerSeeds(const Cast& cast) {
  const std::string& serial = cast.onlineUser.serial;
  return {AnswerOf({cast.onlineCa, cast.responder, {serial}, {}, {"-ndays 365"}}),
          AnswerOf({cast.onlineCa, cast.onlineCa, {}, {{serial}}, {"-resp_no_certs -resp_key_id"}}),
          AnswerOf({cast.onlineCa, cast.responder})};
}

bool RunOcspAnswer(ByteView input) {
  const FakeWeb web({{kOcspUrl, Always(SignedByRogue(input))}});
  const Bytes& cert = Kept(kOnlineUser);
  int32_t status = 0;
  OutRecord<OCSPInfo, FreeOCSPInfo> info;
  // Only the return value counts: the certificate's status is not looked at.
  return VerifyCertByOcsp(cert.data(), cert.size(), &status, &info.pointer) == 1;
}

// ---- Time stamps ----

Seeds TspRequestSeeds(const Cast&) {
  // TspResponseSeeds takes the last of these seeds, so the query made by OpenSSL has to stay at
  // the end.
  return {TspRequestFor(kDocument, {.hashOid = oid::kGostR3411}),
          OpenSsl({"ts -query -cert -sha256 -tspolicy 1.2.3.4.1 -data", kDocument})};
}

bool RunTspRequest(ByteView input) {
  const TspResponseInfo response = TspResponseOf(OwnTspResponse(input));
  // A response without a token passes this check, and the input then counts as not accepted.
  Expect(!response->tokenCheck || response->tokenCheck->ok, "our own token verifies");
  return response->tokenCheck != nullptr;
}

Seeds TspResponseSeeds(const Cast& cast) {
  Seeds seeds;
  const PeerTsa service = {cast.rogueTsa, {cast.rogueRoot}};
  // Each answer the service gives is also recorded as a seed. The lambda refers to seeds, which is
  // declared first and so outlives web.
  const FakeWeb web({{kTspUrl, [&](ByteView request) { return seeds.emplace_back(service(request)); }}});
  bool works = false;
  OutputOf(TestTSP, kWideTspUrl, &works);
  seeds.push_back(service(TspRequestSeeds(cast).back()));
  // The document is no time stamp request, so this seed is whatever the library replies to bytes
  // of another kind.
  seeds.push_back(OwnTspResponse(kDocument));
  return seeds;
}

bool RunTspResponse(ByteView input) {
  const Bytes response = SignedByRogue(input);
  const FakeWeb web({{kTspUrl, Always(response)}});
  bool works = false;
  // Fetches the response through the fake web, as a client would; the parser below then gets the
  // same bytes directly.
  OutputOf(TestTSP, kWideTspUrl, &works);
  return Describes(ParseTspResponse, FreeTspResponseInfoStruct, response);
}

}  // namespace

const Target kOcspRequestTarget = {"ocsp_request", OcspRequestSeeds, RunOcspRequest};
const Target kOcspAnswerTarget = {"ocsp_answer", OcspAnswerSeeds, RunOcspAnswer};
const Target kTspRequestTarget = {"tsp_request", TspRequestSeeds, RunTspRequest};
const Target kTspResponseTarget = {"tsp_response", TspResponseSeeds, RunTspResponse};

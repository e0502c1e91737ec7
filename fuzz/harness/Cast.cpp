#include "fuzz/harness/Cast.h"

#include <ctime>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "fuzz/harness/Home.h"
#include "fuzz/harness/Rogue.h"
#include "tests/support/Files.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Stores.h"

namespace {

/// Short keys, for more executions.
constexpr uint32_t kRsaBits = 1024;

TestCert NewRogueRoot() {
  OpenSsl({"genrsa -out", std::string(kRogueKeyFile), std::to_string(kRsaBits)});
  return TestCert::Root({.subject = "/C=RU/CN=Rogue root", .key = KeyKind::Rsa, .keyFile = kRogueKeyFile});
}

std::string OnlinePointers() {
  return std::string("authorityInfoAccess=OCSP;URI:") + kOcspUrl + "\ncrlDistributionPoints=URI:" + kCrlUrl +
         "\nfreshestCRL=URI:" + kCrlUrl + "\n";
}

}  // namespace

Cast::Cast()
    : root(TestCert::Root()),
      gostUser(root, {.key = KeyKind::GostXchA, .install = true}),
      rsaUser(root, {.key = KeyKind::Rsa, .install = true, .keyBits = kRsaBits}),
      server(root, {.key = KeyKind::Rsa, .cert = {.extensions = kTsaProfile}, .keyBits = kRsaBits}),
      rogueRoot(NewRogueRoot()),
      rogueTsa(Rogue(rogueRoot, "Time stamps", kTsaProfile)),
      rogueUser(Rogue(rogueRoot, "User", kUserProfile)),
      onlineCa(Rogue(rogueRoot, "Online CA", kCaProfile)),
      responder(Rogue(onlineCa, "Responder", kOcspProfile)),
      onlineUser(Rogue(onlineCa, "Online user", kUserProfile + OnlinePointers())) {
  const CrlOptions lasting = {.nextUpdate = 24h * 365};
  Keep(kRogueCrl, rogueRoot.Crl(lasting));
  Trust(root);
  Trust(rogueRoot);
  InstallCrl(root.Crl(lasting));
  InstallCrl(Kept(kRogueCrl));
  InstallCert(L"CA", onlineCa.der);
  Keep(kGostUser, gostUser.der);
  Keep(kRsaUser, rsaUser.der);
  Keep(kServer, server.der);
  Keep(kOnlineUser, onlineUser.der);
}

TestCert Cast::Rogue(const TestCert& issuer, const std::string& name, const std::string& extensions) {
  return issuer.Issue({.subject = "/C=RU/CN=" + name, .extensions = extensions, .keyFile = kRogueKeyFile});
}

FakeWeb::Services Cast::RogueServices() const {
  return {{kTspUrl, PeerTsa{rogueTsa}}, {kOcspUrl, PeerOcsp{onlineCa, responder, {onlineUser.serial}}}};
}

CertBlob ServerBlob() {
  const Bytes& cert = Kept(kServer);
  return {cert.data(), static_cast<uint32_t>(cert.size())};
}

Bytes OwnTspResponse(ByteView request) {
  const uint8_t serial[] = {1};
  std::string accepted[] = {oid::kGostR3411, oid::kSha1, oid::kSha256};
  char* hashOids[] = {accepted[0].data(), accepted[1].data(), accepted[2].data()};
  const CertBlob server = ServerBlob();
  const TspServerParams params = {.serial = serial,
                                  .serialLen = sizeof serial,
                                  .genTime = FromUnixSeconds(time(nullptr)),
                                  .hashOidCount = std::size(hashOids),
                                  .hashOids = hashOids,
                                  .certDer = server.certDer,
                                  .certLen = server.certLen};
  OutBuffer response;
  CreateTimeStampResp(request.data(), request.size(), &params, &response.data, &response.size);
  return response.bytes();
}

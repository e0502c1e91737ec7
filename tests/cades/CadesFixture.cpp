/*
 * Sets up a small PKI for the CAdES tests, with a local server that hands out CRLs, OCSP answers
 * and time-stamps, and wraps the library's upgrade and archive calls. The constructor fills the
 * certificate store and registers the handlers; tests later replace single handlers to make a
 * service fail or stamp differently. Archive works through scratch files and records the announced
 * end of validity in expiry.
 */
#include "tests/cades/CadesFixture.h"

#include "tests/support/TimeStamps.h"

// Answers its own request without the server, so a test is free to choose authority, data and
// time. Element 1 of the response is the token, after the status.
DerNode OwnStamp(const Signer& tsa, ByteView data, FILETIME genTime) {
  const Bytes request = TspRequestFor(data, {.hashOid = oid::kSha256, .certReq = true});
  return DerNode::Parse(OwnTsaResponse(tsa, request, genTime))[1];
}

testing::AssertionResult IsValidAdvanced(const Verification& outcome) {
  // The signer is looked at only once some signer is valid.
  if (outcome.AnySignerValid() && outcome.Signer().isAdvanced && outcome.Signer().timeFromTimeStamp) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << outcome;
}

// The root lasts 20 years so that tests can move the clock by several years without losing it.
CadesFixture::CadesFixture(KeyKind kind)
    : root(TestCert::Root({.subject = kRootName, .key = kind, .notAfter = 20 * kYear})) {
  Trust(root);
  InstallCert(L"CA", ca.der);
  InstallCert(L"CA", tsaCa.der);
  InstallCrl(tsaCaCrl);
  InstallCrl(rootCrl);
  // The CRL is made anew for each request rather than once here.
  server.Handle("/ca.crl", [this](const HttpRequest&) { return HttpResponse{ca.Crl()}; });
  server.Handle("/tsp", Answering(PeerTsa{tsa}));
  server.Handle("/root.ocsp", Answering(PeerOcsp{root, rootResponder, {ca.serial, tsaCa.serial}}));
  AnswerForSigner({ca, caResponder, {signer.serial}});
}

std::string CadesFixture::Pointers(const std::string& issuer) const {
  const std::string base = server.Url("/" + issuer);
  // The issuer names the paths: "ca" gives /ca.ocsp, /ca.crt and /ca.crl, which must agree with
  // the handlers.
  return "authorityInfoAccess=OCSP;URI:" + base + ".ocsp,caIssuers;URI:" + base + ".crt\n" +
         "crlDistributionPoints=URI:" + base + ".crl\n";
}

void CadesFixture::StopResponders() {
  // The CRL handler stays in place, so revocation can still be looked up there.
  for (const char* target : {"/ca.ocsp", "/root.ocsp"}) {
    server.Handle(target, [](const HttpRequest&) { return HttpResponse{.status = 503}; });
  }
}

void CadesFixture::StampWith(const Signer& authority, std::chrono::seconds skew) {
  // The authority is captured by copy and may go out of scope. The time is taken per request, so
  // it follows a clock shifted later; a negative skew gives stamps from the past.
  server.Handle("/tsp", Answering([authority, skew](ByteView request) {
                  return OwnTsaResponse(authority, request, ClockTime(skew));
                }));
}

void CadesFixture::ForgetAllButRoot() const {
  // Must come before Trust, so that the root is there afterwards. Callers install again whatever
  // else they need.
  SetLocalStoreFlag(static_cast<int32_t>(StoreBackEnd::Directory));
  Trust(root);
}

Bytes CadesFixture::Upgrade(ByteView message, UpgradeCall call) const {
  OutBuffer result;
  MustSucceed(call(message.data(), message.size(), 0, tspUrl.c_str(), &result.data, &result.size));
  return result.bytes();
}

Codes CadesFixture::UpgradeErrors(ByteView message, UpgradeCall call, uint32_t index) const {
  OutBuffer result;
  EXPECT_EQ(call(message.data(), message.size(), index, tspUrl.c_str(), &result.data, &result.size), 0);
  // A refused call must not leave an output buffer behind.
  EXPECT_EQ(result.data, nullptr);
  return TakeErrors();
}

Bytes CadesFixture::Archive(ByteView message, std::optional<ByteView> data, uint32_t index) {
  const std::wstring file = Wide(ScratchFile(message));
  const std::wstring scratch = Wide(ScratchPath());
  const std::wstring dataFile = data ? Wide(ScratchFile(*data)) : L"";
  // The parameters hold plain pointers into the strings above, which must live until the call
  // returns. Output and input share one name, so the result replaces the message and is read back
  // from there.
  const ArchiveTsParams params = {file.c_str(),     index,          scratch.c_str(), data.has_value(),
                                  dataFile.c_str(), tspUrl.c_str(), file.c_str()};
  MustSucceed(TimeStampingForArchiveOfSignature(&params, &expiry));
  return ReadFile(Narrow(file));
}

Bytes CadesFixture::PeerDigest(ByteView data) const {
  // The digest follows the key kind of the root: SHA-256 for RSA, otherwise GOST R 34.11-94.
  return OpenSsl({"dgst -binary", root.key == KeyKind::Rsa ? "-sha256" : "-md_gost94", data});
}

Bytes CadesFixture::PeerVerified(ByteView message, Command options) const {
  // The fixed arguments go in front of the caller's options, in a copy of them.
  options.insert(options.begin(),
                 {"cms -verify -binary -inform DER -CAfile", BundleFile({root, ca}), "-in", message});
  return OpenSsl(options);
}

void OwnTsaFixture::StampWithoutNamingTheAuthority() {
  server.Handle("/tsp", Answering([this](ByteView request) {
                  DerNode response = DerNode::Parse(OwnTsaResponse(ownTsa, request, ClockTime()));
                  // Overwrites the signer identifier with a key identifier of sample octets. CMS
                  // does not sign this field, so the token's signature still holds.
                  SignerOf(response[1])[1] = DerNode::Primitive(0x80, SampleBytes(20));
                  return response.Encode();
                }));
}

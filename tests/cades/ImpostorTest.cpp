// The holder of a revoked certificate controls the network, and answers for it with a key of his own.
#include "tests/cades/CadesFixture.h"
#include "tests/cades/ImpostorKeys.h"

namespace {

class Impostors : public testing::Test {
 protected:
  Impostors() {
    Trust(root);
    InstallCrl(root.Crl());
  }
  ~Impostors() override { server.Stop(); }

  void AnswerAs(const TestCert& issuer, const TestCert& responder) {
    server.Handle("/ocsp", Answering(PeerOcsp{issuer, responder, {signer.serial}, {}, {"-rmd sha1"}}));
  }

  TestCert Namesake(const std::string& profile) const {
    return root.Issue({.subject = kCaName,
                       .key = KeyKind::Dsa,
                       .extensions = profile + "subjectKeyIdentifier=none\n",
                       .keyFile = KeyThatAlsoSigned(signer, ca)});
  }

  bool IsValidWhenClearedBy(const TestCert& issuer, const TestCert& responder) {
    AnswerAs(issuer, responder);
    return Verify(message, content).Signer().certificateValid;
  }

  HttpServer server;
  const TestCert root = TestCert::Root();
  const TestCert ca = root.IssueCa({.subject = kCaName, .key = KeyKind::Dsa});
  const Signer signer{ca,
                      {.cert = {.extensions = "authorityInfoAccess=OCSP;URI:" + server.Url("/ocsp") +
                                              ",caIssuers;URI:" + server.Url("/ca") + "\n",
                                .digest = "sha1"}}};
  const Bytes content = SampleBytes(100);
  const Bytes message = Sign(signer, content);
};

TEST_F(Impostors, TheIssuersKeyBitsUnderOtherParametersMayNotAnswer) {
  InstallCert(L"CA", ca.der);
  EXPECT_TRUE(IsValidWhenClearedBy(ca, ca));
  EXPECT_FALSE(IsValidWhenClearedBy(ca, root.Issue({.key = KeyKind::Dsa, .keyFile = KeyWithBitsOf(ca)})));
}

TEST_F(Impostors, OnlyTheIssuerOnTheValidatedPathIsAsked) {
  const TestCert namesake = Namesake(kCaProfile);
  server.Serve("/ca", ca.der);
  EXPECT_TRUE(IsValidWhenClearedBy(ca, ca));

  // The first download is for the signature and the second for the path.
  server.Handle("/ca", [genuine = ca.der, forged = namesake.der, count = std::make_shared<int>()](
                           const HttpRequest&) { return HttpResponse{++*count <= 2 ? genuine : forged}; });
  EXPECT_FALSE(IsValidWhenClearedBy(namesake, namesake));
}

TEST_F(Impostors, AnEndEntityThatIsServedAsTheIssuerMayNotAnswer) {
  const auto isAnsweredBy = [&](const TestCert& issuer) {
    server.Serve("/ca", issuer.der);
    AnswerAs(issuer, issuer);
    int32_t status = 0;
    OutRecord<OCSPInfo, FreeOCSPInfo> info;
    return VerifyCertByOcsp(signer.der.data(), signer.der.size(), &status, &info.pointer) == 1;
  };
  EXPECT_TRUE(isAnsweredBy(ca));
  EXPECT_FALSE(isAnsweredBy(Namesake(kUserProfile)));
}

}  // namespace

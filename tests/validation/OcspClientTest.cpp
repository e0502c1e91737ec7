/*
 * Runs the OCSP client against a local HTTP server whose answers are built by a test responder. A
 * test first sets up the answer at the address named in the user's certificate, often after
 * editing its decoded ResponseData and signing it again, and then reads the status, the record and
 * the error codes from an OcspCheck. The cases cover who may sign an answer, how old it may be,
 * which certificate it must speak of, and what the client itself sends. As an answer stays in
 * place until another is set for the same path, the order of steps matters.
 */
#include "base/Ticks.h"
#include "tests/support/Signer.h"
#include "tests/validation/Revocation.h"

namespace {

/// What VerifyCertByOcsp gives.
struct OcspCheck {
  // Ties the three outputs together on each call: a result of 1 goes with no errors and with a
  // record, and any other result with errors and no record. Tests that read `info` have to make
  // sure of success first.
  explicit OcspCheck(const TestCert& cert) {
    const int result = VerifyCertByOcsp(cert.der.data(), cert.der.size(), &status, &info.pointer);
    errors = TakeErrors();
    EXPECT_EQ(result == 1, errors.empty());
    EXPECT_EQ(result == 1, info.pointer != nullptr);
  }

  int32_t status = 0;
  OutRecord<OCSPInfo, FreeOCSPInfo> info;
  Codes errors;
};

class OcspClient : public testing::Test {
 protected:
  using Edit = std::function<void(DerNode&)>;

  // The responder knows just one good serial, that of `user`. `signer` may be any certificate,
  // whether it is entitled to answer or not; the issuer that the answer speaks of remains `root`.
  void AnswerAs(const TestCert& signer, const Command& options = {}) {
    server.Handle("/ocsp", Answering(PeerOcsp{root, signer, {user.serial}, {}, options}));
  }

  /// Has the responder sign its "good" after `edit` has changed the ResponseData.
  void AnswerEdited(const Edit& edit, bool signAgain = true) {
    // The handler runs after this method has returned, so `edit` and `signAgain` are captured by
    // copy. The basic response is encoded inside the outer one and has to be taken out, changed
    // and put back. Without signing again, the old signature stays over changed data.
    server.Handle("/ocsp", Answering([=, this](ByteView request) {
                    DerNode response = DerNode::Parse(PeerOcsp{root, responder, {user.serial}}(request));
                    DerNode basic = DerNode::Parse(BasicOf(response));
                    edit(basic[0]);
                    BasicOf(response) = signAgain ? SignedAgain(basic, responder) : basic.Encode();
                    return response.Encode();
                  }));
  }

  // ResponseData holds the responder's ID, the time and then the list of responses, so this is the
  // first answer in the list. It relies on the version being absent, as it is for the default.
  static DerNode& Single(DerNode& data) { return data.At({2, 0}); }

  // The order of the members counts: `user` needs the address of `server` and the key of `root`,
  // and members are initialised in the order they are declared.
  HttpServer server;
  const TestCert root = TrustedRoot({.subject = "/CN=Root"});
  const TestCert responder = root.Issue({.subject = "/CN=Responder", .extensions = kOcspProfile});
  const TestCert user = root.Issue({.extensions = OcspAt(server.Url("/ocsp"))});
};

TEST_F(OcspClient, ReadsGoodRevokedAndUnknown) {
  AnswerAs(responder);
  const OcspCheck good(user);
  ASSERT_EQ(good.status, ZORV_OCSP_GOOD);
  EXPECT_EQ(good.info->certStatus->revokedInfo, nullptr);
  EXPECT_NEAR(ToUnixSeconds(good.info->producedAt), time(nullptr), 600);
  EXPECT_STREQ(good.info->responderName->commonName, L"Responder");
  EXPECT_EQ(ToBytes({good.info->serial, good.info->serialLength}), FromHex(user.serial));
  EXPECT_EQ(ToBytes({good.info->responderCertDer, good.info->responderCertDerLength}), responder.der);

  // A revocation that gives no reason has to read as 0, while certificateHold is 6.
  for (const auto& [reason, code] : {std::pair("certificateHold", 6), std::pair("", 0)}) {
    server.Handle("/ocsp", Answering(PeerOcsp{root, responder, {}, {{user.serial, reason, -10h}}}));
    const OcspCheck revoked(user);
    ASSERT_EQ(revoked.status, ZORV_OCSP_REVOKED);
    const OcspRevokedInfo& details = *revoked.info->certStatus->revokedInfo;
    EXPECT_EQ(details.reason, code);
    EXPECT_NEAR(ToUnixSeconds(details.revocationTime), time(nullptr) - 36000, 600);
  }

  // Without either list the responder knows no serials, so it answers unknown.
  server.Handle("/ocsp", Answering(PeerOcsp{root, responder}));
  EXPECT_EQ(OcspCheck(user).status, ZORV_OCSP_UNKNOWN);
}

TEST_F(OcspClient, TriesEachAddressAndSignsOnRequest) {
  const TestCert rsaRoot = TrustedRoot({.key = KeyKind::Rsa});
  // Puts two OCSP addresses into one certificate. Nothing is served at the first, so the good
  // status shows that the client went on to the second.
  const TestCert cert =
      rsaRoot.Issue({.key = KeyKind::GostA,
                     .extensions = OcspAt(server.Url("/missing") + ",OCSP;URI:" + server.Url("/rsa"))});
  server.Handle("/rsa", Answering(PeerOcsp{rsaRoot, rsaRoot, {cert.serial}}));
  EXPECT_EQ(OcspCheck(cert).status, ZORV_OCSP_GOOD);

  const Signer requestor(root);
  // The second signer is nine octets that aren't a certificate. The request then goes out unsigned
  // and the call still succeeds.
  for (const Bytes& signer : {requestor.der, SampleBytes(9)}) {
    OutBuffer request;
    OutBuffer response;
    ASSERT_TRUE(Succeeded(TestOCSP(cert.der.data(), cert.der.size(), signer.data(), signer.size(),
                                   &request.data, &request.size, &response.data, &response.size)));
    ASSERT_EQ(request.bytes(), server.Requests().back().body);
    EXPECT_EQ(server.Requests().back().method, "POST");

    DerNode sent = DerNode::Parse(request.bytes());
    // An OCSP request has its signature as an optional second child, so two children mean signed
    // and one means unsigned.
    ASSERT_EQ(sent.children.size(), signer == requestor.der ? 2u : 1u);
    if (sent.children.size() == 1) continue;
    EXPECT_EQ(AsText(sent.At({0, 0, 0}).content), "zorv-eds ocsp-requestor");
    EXPECT_EQ(sent.At({1, 0, 2, 0, 0}).Encode(), requestor.der);
    // As in any BIT STRING, the first octet counts unused bits and isn't part of the signature.
    const Bytes signature = ToBytes(ByteView(sent.At({1, 0, 1}).content).subspan(1));
    // The signature covers the first child alone, in its encoded form, so this is what OpenSSL is
    // given to verify.
    OpenSsl({"dgst -md_gost94 -verify", OpenSsl({"x509 -pubkey -noout -in", requestor.certFile}),
             "-signature", signature, sent[0].Encode()});
  }
}

TEST_F(OcspClient, ARefusalIsAnAnswerButNoVerdict) {
  // A response with just the status tryLater (3) and no content. It is a complete answer for
  // whoever asks for the bytes, but a failure for the check.
  const Bytes tryLater = FromHex("30030A0103");
  server.Serve("/ocsp", tryLater);
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 7031}));
  OutBuffer response;
  EXPECT_TRUE(
      Succeeded(GetOcspResponseByCert(user.der.data(), user.der.size(), &response.data, &response.size)));
  EXPECT_EQ(response.bytes(), tryLater);
}

TEST_F(OcspClient, FailuresHaveTheirCodes) {
  EXPECT_EQ(OcspCheck(TestCert{}).errors, (Codes{7022, 1006}));
  EXPECT_EQ(OcspCheck(TestCert{.der = SampleBytes(40)}).errors, (Codes{7022, 15001, 14001}));
  // The root of this certificate isn't a trusted one, so its issuer can't be found. In the next
  // case the issuer is known but the certificate names no responder, which gives another code.
  EXPECT_EQ(OcspCheck(TestCert::Root().Issue()).errors, (Codes{7022, 7012, 7016}));
  EXPECT_EQ(OcspCheck(responder).errors, (Codes{7022, 7013}));
  // This has to come before the two cases below, since it relies on nothing being served at /ocsp
  // yet.
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 7043}));
  server.Serve("/ocsp", SampleBytes(40));
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 14001}));
  // The status says successful (0), but there is no content that could carry a verdict.
  server.Serve("/ocsp", FromHex("30030A0100"));
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 7033}));
}

TEST_F(OcspClient, OnlyTheIssuerItsDelegatesAndLocallyTrustedRespondersMayAnswer) {
  const Codes unauthorised = {7022, 7033, 11028};
  const TestCert otherRoot = TrustedRoot();
  // Has the same subject as `root` and is trusted as well, but its key differs. An answer from it
  // must be refused although both name and trust seem to fit.
  const TestCert namesake = TrustedRoot({.subject = "/CN=Root"});
  // Signers are held by value, since many rows issue theirs on the spot. A row without codes
  // expects success. The issuer may leave out its certificate if it names itself by key, but not
  // if it does so by name. A responder of a sub-CA may not speak for certificates of the CA above.
  const struct {
    const char* name;
    TestCert signer;
    Codes errors;
    Command options;
  } cases[] = {
      {"the issuer", root},
      {"the issuer by key, without certificates", root, {}, {"-resp_key_id -resp_no_certs"}},
      {"the issuer by name, without certificates", root, {7022, 7018}, {"-resp_no_certs"}},
      {"a responder in ROOT", TrustedRoot({.extensions = kOcspProfile})},
      {"another root", otherRoot, unauthorised},
      {"another root's responder", otherRoot.Issue({.extensions = kOcspProfile}), unauthorised},
      {"a namesake by key", namesake, unauthorised, {"-resp_key_id -resp_no_certs"}},
      {"a sub-CA's responder", Stored(root.IssueCa()).Issue({.extensions = kOcspProfile}), unauthorised},
      {"the certificate itself", user, unauthorised},
      // DSA is checked only with SHA-1 and a q of 160 bits: such an answer is not checked (the back end
      // has no dsa-with-SHA256 at all), nor forged.
      {"a DSA responder with SHA-256",
       root.Issue({.key = KeyKind::Dsa,
                   .extensions = kOcspProfile,
                   .keyFile = ScratchFile(OpenSsl(
                       {"genpkey -paramfile", OpenSsl({"genpkey -genparam -algorithm DSA "
                                                       "-pkeyopt pbits:2048 -pkeyopt qbits:256"})}))}),
       {7022, 7033, 10008, 2000},
       {"-rmd sha256"}},
      {"an expired responder",
       root.Issue({.extensions = kOcspProfile, .notAfter = -1h}),
       {7022, 7033, 7019, 16000}},
  };
  for (const auto& [name, signer, errors, options] : cases) {
    AnswerAs(signer, options);
    EXPECT_EQ(OcspCheck(user).errors, errors) << name;
  }
}

TEST_F(OcspClient, ANamesakeThatIsServedAsTheIssuerMayNotAnswer) {
  const TestCert ca = root.IssueCa({.subject = "/CN=CA"});
  const TestCert victim =
      ca.Issue({.extensions = OcspAt(server.Url("/ocsp") + ",caIssuers;URI:" + server.Url("/ca"))});
  // Serves the given certificate as the issuer and lets the same one answer, so the answer fits
  // the issuer that the client has downloaded.
  const auto checkWith = [&](const TestCert& issuer) {
    server.Serve("/ca", issuer.der);
    server.Handle("/ocsp", Answering(PeerOcsp{issuer, issuer, {victim.serial}}));
    return OcspCheck(victim).errors;
  };
  EXPECT_EQ(checkWith(ca), Codes{});
  // The namesake comes from a trusted root and has no key identifier that would betray it. What
  // remains is that its key did not sign the victim's certificate.
  const TestCert namesake =
      TrustedRoot().Issue({.subject = "/CN=CA", .extensions = "subjectKeyIdentifier=none\n"});
  EXPECT_THAT(checkWith(namesake), StartsWithCodes({7022, 7033}));
}

TEST_F(OcspClient, AResponderWithoutNoCheckNeedsACrl) {
  // Unlike kOcspProfile, these extensions don't exempt the responder from a revocation check. Its
  // status is open until a CRL of the root is in the store, and the answer is refused until then.
  const TestCert checked = root.Issue({.extensions = "extendedKeyUsage=OCSPSigning\n"});
  AnswerAs(checked);
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 7033, 7019, 16008}));
  InstallCrl(root.Crl({.thisUpdate = -1h}));
  EXPECT_EQ(OcspCheck(user).status, ZORV_OCSP_GOOD);
  // This CRL is newer than the one from an hour ago and revokes the responder, so its answers stop
  // counting, good as they are.
  InstallCrl(root.Crl({.revoked = {{checked.serial}}}));
  EXPECT_EQ(OcspCheck(user).errors, (Codes{7022, 7033, 7019, 16001}));
}

TEST_F(OcspClient, StaleAndForeignAnswersAreRefused) {
  // Sets thisUpdate, the third field of the answer, and if asked adds nextUpdate behind it under
  // its tag [0].
  const auto dated = [](std::chrono::seconds thisUpdate,
                        std::optional<std::chrono::seconds> nextUpdate = {}) {
    return [=](DerNode& data) {
      Single(data)[2] = TimeFromNow(thisUpdate);
      if (nextUpdate) Single(data).Insert(3, DerNode::Constructed(0xA0, {TimeFromNow(*nextUpdate)}));
    };
  };
  // The fields of the certificate ID are 1 for the hash of the issuer's name, 2 for that of its
  // key and 3 for the serial. Flipping one bit is enough to make the answer speak of another
  // certificate.
  const auto otherId = [](int field) {
    return [=](DerNode& data) { Single(data).At({0, field}).content.back() ^= 1; };
  };
  const Codes refused = {7022, 7033};
  constexpr uint8_t kPrintableString = 0x13;
  // Names the root as responder while the responder still signs, so signer and name no longer
  // agree.
  const Edit namedRoot = [this](DerNode& data) {
    data[0] = DerNode::Constructed(0xA1, {DerNode::Parse(root.der).At({0, 5})});
  };
  // Without nextUpdate an answer of 23 hours counts and one of 25 doesn't; with one, even 100
  // hours are accepted until it passes. A clock 4 minutes ahead is tolerated, 10 minutes aren't,
  // even with a nextUpdate still to come.
  const std::tuple<const char*, Edit, Codes> cases[] = {
      {"23 hours old", dated(-23h), {}},
      {"25 hours old", dated(-25h), refused},
      {"old, but before its nextUpdate", dated(-100h, 1h), {}},
      {"past its nextUpdate", dated(-1h, -1min), refused},
      {"4 minutes ahead", dated(4min), {}},
      {"10 minutes ahead", dated(10min, 1h), refused},
      {"no time", [](DerNode& data) { Single(data)[2].content = ToBytes(AsBytes("yesterday")); }, refused},
      {"another issuer name", otherId(1), refused},
      {"another issuer key", otherId(2), {7022, 7033, 11028}},
      {"another serial number", otherId(3), refused},
      {"no single response", [](DerNode& data) { data[2].children.clear(); }, refused},
      {"the root's name as responder", namedRoot, {7022, 7033, 7018}},
      {"the responder's name in another string type",
       [](DerNode& data) {
         // Changes only the type of the string, not its characters, so names have to be compared
         // by content and not by their encoding.
         data[0].At({0, 0, 0, 1}).tag = kPrintableString;
       },
       {}},
      {"signed as BER", [](DerNode& data) { data[2].SetIndefinite(true, 0); }, {}},
  };
  for (const auto& [name, edit, errors] : cases) {
    AnswerEdited(edit);
    EXPECT_EQ(OcspCheck(user).errors, errors) << name;
  }
  AnswerEdited(dated(-1h), /*signAgain=*/false);
  // The edited answer would be recent enough, so the refusal comes from the signature. Only the
  // leading codes are fixed here.
  EXPECT_THAT(OcspCheck(user).errors, StartsWithCodes({7022, 7033, 11018}));

  // OpenSSL, too, takes the signer to be the certificate that the responderID names.
  const Bytes request = OpenSsl({"ocsp -no_nonce -reqout - -issuer", root.certFile, "-cert", user.certFile});
  // The unedited answer runs through the same steps as a control, so a failure of the second is
  // due to the changed name alone.
  for (const auto& [edit, verified] : {std::pair(Edit([](DerNode&) {}), true), std::pair(namedRoot, false)}) {
    DerNode response = DerNode::Parse(PeerOcsp{root, responder, {user.serial}}(request));
    DerNode basic = DerNode::Parse(BasicOf(response));
    edit(basic[0]);
    BasicOf(response) = SignedAgain(basic, responder);
    const ProcessResult peer =
        TryOpenSsl({"ocsp -no_nonce -respin", response.Encode(), "-CAfile", root.certFile});
    EXPECT_EQ(peer.Says("Response verify OK"), verified) << peer;
  }
}

TEST_F(OcspClient, ARevocationCountsWhateverItsAgeAndReason) {
  AnswerEdited([](DerNode& data) {
    // The reason is encoded as -1, a value that no reason has, and must read as 0 without spoiling
    // the verdict.
    Single(data)[1] = DerNode::Constructed(0xA1, {TimeFromNow(-200h), DerNode::Raw(FromHex("A0030A01FF"))});
    // At 100 hours and without nextUpdate, a good answer would be refused as stale, as the cases
    // above show for 25 hours. A revocation has to be reported all the same.
    Single(data)[2] = TimeFromNow(-100h);
  });
  const OcspCheck check(user);
  ASSERT_EQ(check.status, ZORV_OCSP_REVOKED);
  EXPECT_EQ(check.info->certStatus->revokedInfo->reason, 0);
}

}  // namespace

// Every way of signing on a token, on an honest one and on one whose digests lie. What the library signs is
// checked against its own digest of the signed bytes, so such a token makes no call succeed.
#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/services/Issuing.h"
#include "tests/support/DerEditor.h"
#include "tests/support/HttpServer.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Stores.h"
#include "tests/support/token/FlippedDigests.h"
#include "tests/validation/Revocation.h"

namespace {

using testing::Contains;

// The code left when the token's digest differs from the one that the library computes itself.
// ALyingTokenMakesNoWayOfSigningSucceed looks for it after each way.
constexpr uint32_t kOtherDigest = 70056;

/// What a way of signing gave: its result, what it handed out and the codes that it left.
struct Outcome {
  int result = 0;
  Bytes out;
  Codes errors;
};

uint32_t SizeOf(ByteView bytes) {
  return static_cast<uint32_t>(bytes.size());
}

// Copies the output, since the OutBuffer is local to the way that made it, and takes the error
// codes. It has to come right after the call under test, before other library calls leave codes of
// their own.
Outcome Gave(int result, const OutBuffer& out) {
  return {result, out.bytes(), TakeErrors()};
}

Bytes Pem(ByteView cert) {
  return OpenSsl({"x509 -inform DER -in", cert});
}

/// Whether `openssl verify` accepts the DER certificate `cert` with these further arguments.
bool CertVerified(ByteView cert, Command arguments) {
  // OpenSSL wants the command first and the certificate after all options, so the caller's
  // arguments go in between.
  arguments.insert(arguments.begin(), "verify");
  arguments.push_back(Pem(cert));
  const ProcessResult verdict = TryOpenSsl(arguments);
  // Both the exit status and the printed verdict have to agree.
  return verdict.ok() && verdict.Says(": OK");
}

enum class Module { SoftHsm, SoftToken };

// Each suite instance is named after its key kind and module, which keeps test names readable in
// place of /0 and /1.
std::string ModuleName(const testing::TestParamInfo<Module>& module) {
  return module.param == Module::SoftHsm ? "RsaOnSoftHsm" : "GostOnOurToken";
}

/// The keys are made on the token while it is honest.
class EverySigningWay : public testing::TestWithParam<Module> {
 protected:
  // The order matters. The session is opened before the signers, whose keys are made on the token,
  // the OCSP handler needs the signer's serial, and the request made at the end needs the signer's
  // container.
  EverySigningWay() {
    Trust(root);
    Open(Path());
    // The certificate points at the local server for its status, and the OCSP request that
    // TestOCSP sends is answered by the handler set below.
    signer.emplace(root, Options(kUserProfile + OcspAt(server.Url("/ocsp"))));
    authority.emplace(root, Options(kCaProfile));
    tsa.emplace(root, Options(kTsaProfile));
    responder.emplace(root, Options(kOcspProfile));
    // The token's tables give RSA no digest but SHA-1, not even for checking the answer.
    const Command rsaDigest = OnSoftHsm() ? Command{"-rmd sha1"} : Command{};
    server.Handle("/ocsp", Answering(PeerOcsp{root, root, {signer->serial}, {}, rsaDigest}));
    server.Handle("/tsp/tsp.srf", Answering(PeerTsa{peerTsa, {}, OnSoftHsm() ? "signer_digest=sha1\n" : ""}));
    // The variable belongs to the whole process, so the destructor removes it again.
    setenv("ZORV_TSP_URL", server.Url().c_str(), 1);
    InstallCrl(root.Crl({.digest = OnSoftHsm() ? "sha1" : "default"}));
    wchar_t name[] = L"Token holder";
    CertRequestParam param{};
    param.subject.commonName = name;
    // Signed while the token is honest. For the self-signed certificate, a lying token therefore
    // has just the certificate to sign, and a failure there cannot come from the request.
    ownRequest = RequestDer(MakeRequest(Existing(), param));
  }

  // Names the signer's container instead of asking for a new pair. The pointers refer to strings
  // of the fixture, so the result must not outlive it.
  KeyParam Existing() const {
    return {.containerName = signer->container.c_str(), .pin = Pin(), .createNew = false};
  }

  ~EverySigningWay() override {
    pkcs11CloseSession();
    unsetenv("ZORV_TSP_URL");
  }

  bool OnSoftHsm() const { return GetParam() == Module::SoftHsm; }
  const wchar_t* Path() const { return OnSoftHsm() ? kSoftHsmPath : token->Path(); }
  const wchar_t* Pin() const { return OnSoftHsm() ? hsm->pin.c_str() : kSoftTokenPin; }
  /// OpenSSL's option for the hash that the token's tables give the key.
  const char* DigestOption() const { return OnSoftHsm() ? "-sha1" : "-md_gost94"; }

  void Open(const wchar_t* module) const {
    if (OnSoftHsm()) return hsm->Open(module);
    MustSucceed(pkcs11OpenSession(module, 0));
  }

  /// Behind a module that flips the last byte of every digest.
  void OpenLying() const {
    // The wrapper stands in front of the same module, so the keys from the constructor are still
    // found. The session to the bare module is closed first, which also ends its login.
    pkcs11CloseSession();
    Open(FlippingDigestsOf(Path()));
  }

  // What the two kinds need: SHA-1 certificates and 2048-bit keys on SoftHSM, the defaults
  // elsewhere, where a size of 0 leaves the choice to the key kind.
  SignerOptions Options(const std::string& extensions) const {
    return {.pin = Pin(),
            .cert = {.extensions = extensions, .digest = OnSoftHsm() ? "sha1" : "default"},
            .keyBits = OnSoftHsm() ? 2048u : 0u};
  }

  /// For the calls that take no PIN.
  void LogIn() const {
    // A second login would be refused, and there may or may not be one left from before, so the
    // result of the logout is ignored.
    pkcs11Logout();
    MustSucceed(pkcs11Login(Pin(), 1));
  }

  // ---- Judges of what an honest token made; each raises unless OpenSSL accepts it ----

  void Attached(ByteView message) const {
    EXPECT_EQ(OpenSsl({"cms -verify -binary -inform DER -in", message, "-CAfile", root.certFile}), content);
  }

  void Detached(ByteView message, const Bytes& signedContent) const {
    EXPECT_EQ(OpenSsl({"cms -verify -binary -inform DER -in", message, "-content", signedContent, "-CAfile",
                       root.certFile}),
              signedContent);
  }

  /// A signature in the form of X.509 and of the bare CMS one, by the key of `cert`.
  void SignatureOver(ByteView data, ByteView signature, const TestCert& cert) const {
    // The public key is extracted from the certificate and passed as a file, so the check depends
    // on the certificate's key and on nothing that the library reported about it.
    OpenSsl({"dgst", DigestOption(), "-verify", OpenSsl({"x509 -pubkey -noout -in", cert.certFile}),
             "-signature", signature, data});
  }

  /// SEQUENCE { tbs, algorithm, BIT STRING }.
  void SignedStructure(ByteView der, const TestCert& cert) const {
    // Encoding child 0 again gives the very bytes that were signed, as DER has one form. The first
    // byte of a BIT STRING's content counts unused bits and is not part of the signature, hence
    // subspan(1).
    DerNode signed_ = DerNode::Parse(der);
    SignatureOver(signed_[0].Encode(), ByteView(signed_[2].content).subspan(1), cert);
  }

  /// An attached message whose signer has a time stamp on its signature.
  void Stamped(ByteView message) const {
    Attached(message);
    // The path goes from ContentInfo through its explicit tag to SignedData, then to its last
    // child, the signerInfos, and to the first signer. Negative indices count from the end.
    DerNode signer = DerNode::Parse(message).At({1, 0, -1, 0});
    // With unsigned attributes present, the signature value is the last child but one. The stamp
    // has to cover that value, and -token_in tells OpenSSL that it gets a bare token and not a
    // whole answer.
    const ProcessResult verdict = TryOpenSsl({"ts -verify -data", signer[-2].content, "-in",
                                              signer.WithOid(oid::kSignatureTimeStamp)[1][0].Encode(),
                                              "-token_in -CAfile", root.certFile});
    EXPECT_TRUE(verdict.Says("Verification: OK")) << verdict;
  }

  /// The counter-signer, shown to OpenSSL as the signer of the value that it signed.
  void CounterSignature(ByteView message) const {
    DerNode carrier = DerNode::Parse(message);
    // A copy, so that the signature value is still at hand after the carrier's signers are
    // replaced.
    DerNode parent = carrier.At({1, 0, -1, 0});
    // The values of the counter-signature attribute form a SET of SignerInfo, the same shape as
    // signerInfos, so the one can take the place of the other. The content to verify is then the
    // parent's signature value.
    carrier.At({1, 0, -1}) = parent[-1][0][1];
    Detached(carrier.Encode(), parent[-2].content);
  }

  // ---- The ways ----

  struct Way {
    const char* name;
    // Performs the call and returns what it gave. It asserts nothing about the result, as the
    // honest and the lying test expect opposite ones.
    std::function<Outcome()> sign;
    // Runs after a successful call on an honest token. A way that needs a second step to complete
    // its message takes it here.
    std::function<void(const Outcome&)> judge;
    /// Whether a lying token's call handed out nothing that holds a signature. Default: nothing at all.
    std::function<bool(ByteView)> signsNothing = [](ByteView out) { return out.empty(); };
  };

  std::vector<Way> OneCallWays() {
    // The ways outlive this function, so they capture such helpers by copy with [=], and the
    // helpers hold nothing but the fixture.
    const auto signData = [this](uint32_t flags) {
      OutBuffer out;
      const int result = SignData(content.data(), content.size(), signer->der.data(), signer->der.size(),
                                  Pin(), nullptr, flags, &out.data, &out.size);
      return Gave(result, out);
    };
    const auto signHash = [this](uint32_t flags) {
      LogIn();
      // The digest comes from OpenSSL, so that a wrong one from the token cannot slip in as the
      // input to be signed.
      const Bytes digest = OpenSsl({"dgst -binary", DigestOption(), content});
      OutBuffer out;
      const int result = SignHash(digest.data(), digest.size(), signer->der.data(), signer->der.size(), flags,
                                  nullptr, &out.data, &out.size);
      return Gave(result, out);
    };
    const auto bare = [this](const Outcome& made) {
      // The bare form is a structure whose second child holds the signature. The content itself is
      // what it covers, with no signed attributes in between.
      SignatureOver(content, DerNode::Parse(made.out)[1].content, *signer);
    };
    return {
        {"SignData, attached", [=] { return signData(ZORV_SIGN_IN_MEMORY); },
         [this](const Outcome& made) { Attached(made.out); }},
        {"SignData, detached", [=] { return signData(0); },
         [this](const Outcome& made) { Detached(made.out, content); }},
        {"SignData, bare", [=] { return signData(ZORV_SIGN_BARE); }, bare},
        {"SignData, with a time stamp", [=] { return signData(ZORV_SIGN_IN_MEMORY | ZORV_SIGN_TIME_STAMP); },
         [this](const Outcome& made) { Stamped(made.out); }},
        {"SignHash", [=] { return signHash(0); },
         [this](const Outcome& made) { Detached(made.out, content); }},
        // The token hashes nothing but the empty input that tells the digest's length.
        {"SignHash, bare", [=] { return signHash(ZORV_SIGN_BARE); }, bare},
        {"SignDVCSData",
         [this] {
           // Starts from the library's initial values, so members that are not set below keep a
           // defined state.
           DVCSSignParam param = DVCSSignInfo_t;
           param.eContentTypeOid = L"1.2.840.113549.1.9.16.1.7";
           param.pin = Pin();
           OutBuffer out;
           const int result = SignDVCSData(signer->der.data(), signer->der.size(), &param, content.data(),
                                           content.size(), &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) { Attached(made.out); }},
    };
  }

  std::vector<Way> StreamedWays() {
    // Opens a signing stream with the PIN. A null `file` keeps the result in memory, and the flags
    // decide whether the stream takes content or a message to be signed further.
    const auto start = [this](uint32_t flags, const wchar_t* file) {
      return InitCreateEdsWithPin(signer->der.data(), signer->der.size(), file, nullptr, flags, Pin());
    };
    std::vector<Way> ways = {
        {"streamed to a file",
         [=, this] {
           // Removes what an earlier run left, so that a file found afterwards was written by this
           // call.
           std::filesystem::remove("streamed");
           // The calls are chained with &&, so a failed start is not followed by an update and its
           // error codes stay the ones reported.
           const int result =
               start(0, L"streamed") && CryptMessageUpdate(content.data(), content.size(), true);
           return Outcome{result, std::filesystem::exists("streamed") ? ReadFile("streamed") : Bytes(),
                          TakeErrors()};
         },
         [this](const Outcome& made) { Attached(made.out); },
         // The content is written as it comes, but the signer and its certificate never.
         [this](ByteView out) { return ToHex(out).find(ToHex(signer->der)) == std::string::npos; }},
        {"streamed to memory",
         [=, this] {
           OutBuffer out;
           const int result =
               start(0, nullptr) &&
               CryptMessageUpdateReturnData(content.data(), content.size(), true, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) { Attached(made.out); }},
        {"co-signing",
         [=, this] {
           OutBuffer out;
           uint32_t index = 0;
           // The stream is fed the peer's whole message and not the content. AddSigned then
           // returns the message with the new signer in it.
           const int result = start(ZORV_SIGN_CO_SIGN, nullptr) &&
                              CryptMessageUpdate(peerMessage.data(), peerMessage.size(), true) &&
                              AddSigned(&out.data, &out.size, &index);
           return Gave(result, out);
         },
         [this](const Outcome& made) { Detached(made.out, content); }},
        {"co-signing in one call",
         [this] {
           LogIn();
           OutBuffer out;
           uint32_t index = 0;
           const int result = AddSignToSignData(peerMessage.data(), peerMessage.size(), signer->der.data(),
                                                signer->der.size(), nullptr, ZORV_SIGN_CO_SIGN, &out.data,
                                                &out.size, &index);
           return Gave(result, out);
         },
         [this](const Outcome& made) { Detached(made.out, content); }},
        {"counter-signing",
         [=, this] {
           OutBuffer out;
           // Index 0 picks the peer's signer, the one signer of that message, as the parent to be
           // counter-signed.
           const int result = start(ZORV_SIGN_COUNTER_SIGN, nullptr) &&
                              CryptMessageUpdate(peerMessage.data(), peerMessage.size(), true) &&
                              CounterSigned(0, false, nullptr, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) { CounterSignature(made.out); }},
    };
    // The default tables name no hash for an RSA key, which this way needs.
    if (OnSoftHsm()) return ways;
    // Co-signing in two steps. The call under test hands out the hash to be signed, and the judge
    // has it signed and joins the result to the file. A lying token has to fail at the first step,
    // so that no hash comes out.
    ways.push_back({"co-signing by hash",
                    [this] {
                      // Written anew for each run, because joining the new signer changes the
                      // file.
                      WriteFile("by hash", peerMessage);
                      OutBuffer hash;
                      const int result =
                          InitAddSignByHash(L"by hash", false, L"by hash content", signer->der.data(),
                                            signer->der.size(), &hash.data, &hash.size);
                      return Gave(result, hash);
                    },
                    [this](const Outcome& made) {
                      LogIn();
                      OutBuffer signerCms;
                      MustSucceed(SignHash(made.out.data(), made.out.size(), signer->der.data(),
                                           signer->der.size(), 0, nullptr, &signerCms.data, &signerCms.size));
                      MustSucceed(AddSignByHashJoinComponents(signerCms.data, signerCms.size, L"by hash"));
                      // After joining, the file itself holds the complete message with its
                      // content.
                      Attached(ReadFile("by hash"));
                    }});
    return ways;
  }

  std::vector<Way> IssuingWays() {
    const auto request = [](const KeyParam& key) {
      wchar_t name[] = L"Token holder";
      CertRequestParam param{};
      param.subject.commonName = name;
      OutBuffer out;
      const int result = CreateCertRequest(&key, &param, &out.data, &out.size);
      return Gave(result, out);
    };
    const auto verifiedRequest = [](const Outcome& made) {
      EXPECT_TRUE(TryOpenSsl({"req -verify -noout -in", made.out}).Says("verify OK"));
    };
    // Calls an issuing function whose last two parameters are the output and its size. The
    // pointers among `arguments` refer to the caller's locals, which live until it returns.
    const auto issue = [](auto function, auto... arguments) {
      OutBuffer out;
      const int result = function(arguments..., &out.data, &out.size);
      return Gave(result, out);
    };
    const auto byAuthority = [this](const Outcome& made) { SignedStructure(made.out, *authority); };
    return {
        {"request for an existing container", [=, this] { return request(Existing()); }, verifiedRequest},
        {"request for a new container",
         [=, this] {
           KeyParam key = NewKeyParam(OnSoftHsm() ? KeyKind::Rsa : KeyKind::GostA, Pin(), nullptr);
           // The key size goes into the upper half of the flags: 2048 << 16 is 0x08000000. For
           // GOST the curve fixes the size, so it stays 0.
           key.genKeyFlags = OnSoftHsm() ? 2048u << 16 : 0;
           return request(key);
         },
         verifiedRequest},
        {"self-signed certificate",
         [=, this] {
           // The request names the signer's own key, which must be on the token, as it signs the
           // certificate made from it.
           const SelfSignCertParam param{.requestData = ownRequest.data(),
                                         .requestLen = SizeOf(ownRequest),
                                         .serial = kSerial,
                                         .serialLen = sizeof kSerial,
                                         .notBefore = FromNow(-1h),
                                         .notAfter = FromNow(1h),
                                         .pin = Pin()};
           return issue(CreateSelfSignCert, &param);
         },
         [](const Outcome& made) {
           // The certificate serves as its own trust anchor, so it passes only if its signature
           // verifies with the key it carries.
           EXPECT_TRUE(CertVerified(made.out, {"-CAfile", Pem(made.out)}));
         }},
        {"user certificate",
         [=, this] {
           const UserCertParam param{.requestData = peerRequest.data(),
                                     .requestLen = SizeOf(peerRequest),
                                     .serial = kSerial,
                                     .serialLen = sizeof kSerial,
                                     .notBefore = FromNow(-1h),
                                     .notAfter = FromNow(1h)};
           // The issuer is the intermediate authority. OpenSSL trusts just the root, so the judge
           // has to supply the authority's certificate as an untrusted link of the chain.
           const CertBlob issuer = authority->Blob();
           return issue(CreateUserCert, &issuer, &param);
         },
         [this](const Outcome& made) {
           EXPECT_TRUE(CertVerified(made.out, {"-CAfile", root.certFile, "-untrusted", authority->certFile}));
         }},
        {"CRL",
         [=, this] {
           const CrlParam param{.thisUpdate = FromNow(-1h), .nextUpdate = FromNow(1h)};
           const CertBlob issuer = authority->Blob();
           return issue(CreateCRL, &param, &issuer);
         },
         [this](const Outcome& made) {
           EXPECT_TRUE(TryOpenSsl({"crl -noout -inform DER -in", made.out, "-CAfile", authority->certFile})
                           .Says("verify OK"));
         }},
        {"attribute certificate",
         [=, this] {
           const AttrCertParam param{signer->der.data(), SizeOf(signer->der), kSerial, sizeof kSerial,
                                     FromNow(-1h),       FromNow(1h),         {}};
           const CertBlob issuer = authority->Blob();
           return issue(CreateAttributeCert, &issuer, &param);
         },
         byAuthority},
    };
  }

  std::vector<Way> ServiceWays() {
    return {
        {"time-stamp answer",
         [this] {
           // Both hashes are accepted, so that one list covers the SHA-1 query of SoftHSM and the
           // GOST query of our module.
           char* hashOids[] = {Text(oid::kSha1), Text(oid::kGostR3411)};
           const TspServerParams params{.serial = kSerial,
                                        .serialLen = sizeof kSerial,
                                        .genTime = FromNow(0s),
                                        .hashOidCount = 2,
                                        .hashOids = hashOids,
                                        .certDer = tsa->der.data(),
                                        .certLen = SizeOf(tsa->der),
                                        .pin = Pin()};
           OutBuffer out;
           const int result =
               CreateTimeStampResp(tspRequest.data(), tspRequest.size(), &params, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) {
           EXPECT_TRUE(
               TryOpenSsl({"ts -verify -queryfile", tspRequest, "-in", made.out, "-CAfile", root.certFile})
                   .Says("Verification: OK"));
         },
         // A rejection, without a token.
         [](ByteView out) { return DerNode::Parse(out).children.size() == 1; }},
        {"OCSP answer",
         [this] {
           // The entry below points into this parsed request, so the record has to live until the
           // answer is made.
           OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> request;
           MustSucceed(ParseOcspRequest(ocspRequest.data(), ocspRequest.size(), &request.pointer));
           // A status, an entry that ties it to the request's one certificate, and a list of
           // pointers to entries, all held on the stack for the length of the call.
           OcspCertStatus good{ZORV_OCSP_GOOD};
           OcspCertStatusEntry entry{request->entries[0], &good};
           OcspCertStatusEntry* entries[] = {&entry};
           const OcspCertStatusList list{1, entries};
           const OcspResponderInfo info{responder->der.data(), SizeOf(responder->der), Pin()};
           OutBuffer out;
           const int result = CreateOcspResponse(0, &info, &list, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) {
           EXPECT_TRUE(TryOpenSsl({"ocsp", DigestOption(), "-issuer", root.certFile,
                                   "-serial 0x11 -no_nonce -respin", made.out, "-CAfile", root.certFile})
                           .Says("Response verify OK"));
         },
         // internalError.
         [](ByteView out) { return ToBytes(out) == FromHex("30030A0102"); }},
    };
  }

  std::vector<Way> RequestWays() {
    return {
        {"signed OCSP request",
         [this] {
           LogIn();
           OutBuffer request, response;
           // The request goes to the local server and the answer comes back in `response`. Success
           // thus needs both, while just the signed request is kept for the judge.
           const int result =
               TestOCSP(signer->der.data(), signer->der.size(), signer->der.data(), signer->der.size(),
                        &request.data, &request.size, &response.data, &response.size);
           return Gave(result, request);
         },
         [this](const Outcome& made) {
           DerNode request = DerNode::Parse(made.out);
           // Path 1, 0, 1 leads through the optional signature's explicit tag to its BIT STRING.
           // It covers child 0, the request proper, and the leading count of unused bits is
           // dropped.
           SignatureOver(request[0].Encode(), ByteView(request.At({1, 0, 1}).content).subspan(1), *signer);
         }},
        {"signed revocation request",
         [this] {
           LogIn();
           const CertRevokeInfo info{.certificate = signer->der.data(),
                                     .certificateLength = SizeOf(signer->der),
                                     .invalidityDate = FromUnixSeconds(1'700'000'000),
                                     .reason = 1,
                                     .isSigned = true};
           OutBuffer out;
           const int result = CreateCertRevokeRequest(&info, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) {
           // No content is compared here. It is enough that OpenSSL accepts the signature, since
           // it raises otherwise.
           OpenSsl({"cms -verify -binary -inform DER -in", made.out, "-CAfile", root.certFile});
         }},
        {"revocation answer",
         [this] {
           PKIStatusInfoStruct status{.status = 0, .failInfo = ZORV_NO_FAIL_INFO};
           const CertBlob signerCert = signer->Blob();
           const RevokeResponseInfo info{.status = &status, .signerCert = &signerCert};
           OutBuffer out;
           const int result = CreateCertRevokeResponse(&info, &out.data, &out.size);
           return Gave(result, out);
         },
         [this](const Outcome& made) {
           OpenSsl({"cms -verify -binary -inform DER -in", made.out, "-CAfile", root.certFile});
         }},
    };
  }

  // All families in one list. Both the honest and the lying test go through it, so a way added to
  // a family is tried on either token.
  std::vector<Way> Ways() {
    std::vector<Way> ways;
    for (auto&& family : {OneCallWays(), StreamedWays(), IssuingWays(), ServiceWays(), RequestWays()})
      ways.insert(ways.end(), family.begin(), family.end());
    return ways;
  }

  // The serial of what is issued here, and the number that the OCSP query and its judge name as
  // 0x11.
  static constexpr uint8_t kSerial[] = {0x11};

  // Exactly one of `hsm` and `token` is set, according to the test's parameter, so each may be
  // dereferenced only on its own side of OnSoftHsm().
  std::optional<SoftHsm> hsm = OnSoftHsm() ? std::optional<SoftHsm>(std::in_place) : std::nullopt;
  std::optional<SoftToken> token = OnSoftHsm() ? std::nullopt : std::optional<SoftToken>(std::in_place);
  const TestCert root =
      OnSoftHsm() ? TestCert::Root({.key = KeyKind::Rsa, .digest = "sha1"}) : TestCert::Root();
  HttpServer server;
  // Empty until the constructor's body fills them, because their keys can be made only once the
  // session is open.
  std::optional<Signer> signer, authority, tsa, responder;
  const TestCert peerTsa =
      root.Issue({.extensions = kTsaProfile, .digest = OnSoftHsm() ? "sha1" : "default"});
  const Bytes content = SampleBytes(3000);
  // Signed by OpenSSL with a key that is not on the token. It is the message that co-signing and
  // counter-signing start from, and it uses the token's hash so that the content's digest suits
  // both signers.
  const Bytes peerMessage = PeerSigned(root.Issue({.digest = OnSoftHsm() ? "sha1" : "default"}), content,
                                       OnSoftHsm() ? "-nodetach -md sha1" : "-nodetach -md md_gost94");
  const Bytes tspRequest = OpenSsl({"ts -query -cert -data", content, DigestOption()});
  const Bytes ocspRequest =
      OpenSsl({"ocsp", DigestOption(), "-issuer", root.certFile, "-serial 0x11 -reqout -"});
  // A request from an outside key. The authority on the token certifies it without the token
  // holding that key.
  const Bytes peerRequest = OpenSsl({"req -new -subj /CN=Holder -outform DER", DigestOption(), "-key",
                                     NewKeyFile(OnSoftHsm() ? KeyKind::Rsa : KeyKind::GostA)});
  Bytes ownRequest;
};

INSTANTIATE_TEST_SUITE_P(, EverySigningWay, testing::Values(Module::SoftHsm, Module::SoftToken), ModuleName);

TEST_P(EverySigningWay, AnHonestTokenSignsWhatOpenSslAccepts) {
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    // Ends a login that the way before may have left, so that each way has to bring its own PIN or
    // login.
    pkcs11Logout();
    const Outcome made = way.sign();
    // Stops the test on failure, because the judges would have nothing to parse.
    ASSERT_EQ(made.result, 1) << testing::PrintToString(made.errors);
    way.judge(made);
  }
}

TEST_P(EverySigningWay, ALyingTokenMakesNoWayOfSigningSucceed) {
  // Switched after the constructor, so keys, certificates and requests are honest and the signing
  // under test is what meets the flipped digests.
  OpenLying();
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    pkcs11Logout();
    const Outcome made = way.sign();
    EXPECT_NE(made.result, 1);
    EXPECT_THAT(made.errors, Contains(kOtherDigest));
    // A failed call may still hand out something, such as a rejection or a partly written file.
    // Each way tells whether that is free of a signature.
    EXPECT_TRUE(way.signsNothing(made.out)) << ToHex(made.out);
  }
}

// A provider that SetTrustedCSP leaves out is not asked, so nothing can tell the token's digest wrong. The
// token's own check then finds the signature consistent with that digest.
TEST_P(EverySigningWay, WithTheProvidersLeftOutALyingTokensDigestsAreTakenAsTheyCome) {
  OpenLying();
  // Names the provider for the other kind of key, so the one that could compute this token's
  // digest is left out.
  const wchar_t* const unknowing[] = {OnSoftHsm() ? kGostProviderName : kRsaProviderName};
  SetTrustedCSP(unknowing, 1);
  const auto signature = OneCallWays().front().sign();
  // Restored before the assertion, which would leave the test at once and keep the setting for the
  // tests that follow.
  SetTrustedCSP(nullptr, 0);
  ASSERT_EQ(signature.result, 1) << testing::PrintToString(signature.errors);
  // The call succeeded, but the signature covers the flipped digest, which OpenSSL's own digest of
  // the content does not match.
  EXPECT_FALSE(
      TryOpenSsl({"cms -verify -binary -inform DER -in", signature.out, "-CAfile", root.certFile}).ok());
}

}  // namespace

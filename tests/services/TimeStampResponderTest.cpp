/*
 * Exercises CreateTimeStampResp with requests that OpenSSL makes, some of them then edited as DER
 * trees, and reads the responses back through OpenSSL, TspResponseOf or single nodes. Service
 * holds a root, a signer under it and parameters that point at both its own data and the signer's;
 * the tests spoil those parameters or a copy of them. Answered makes the call and gathers its
 * codes, Respond builds on it for granted stamps, and ExpectRejection takes apart refused ones. A
 * refusal returns 0 and still yields an encoded response, except when the caller gives no place
 * for it.
 */
#include "base/Oids.h"
#include "tests/services/Issuing.h"
#include "tests/support/Stores.h"
#include "tests/support/TimeStamps.h"

namespace {

const Bytes kDocument = SampleBytes(300);
const Bytes kSerial = FromHex("00f1e2");

// The order of the members matters: tsa is issued by root, and params takes addresses from
// hashOids and tsa, so each must be built before the next. Copying is off because a copied params
// would still point into the first Service.
struct Service {
  explicit Service(KeyKind kind = KeyKind::GostA) : root(TestCert::Root({.key = kind})) {}
  Service(const Service&) = delete;

  TestCert root;
  Signer tsa{root, {.cert = {.extensions = kTsaProfile}}};
  char* hashOids[3] = {Text(oid::kSha1), Text(oid::kSha256), Text("1.2.643.2.2.9")};
  TspServerParams params{.serial = kSerial.data(),
                         .serialLen = 3,
                         .genTime = FromNow(0s),
                         .hashOidCount = 3,
                         .hashOids = hashOids,
                         .certDer = tsa.der.data(),
                         .certLen = static_cast<uint32_t>(tsa.der.size())};
};

/// A response, and the codes that the call left.
struct Answer {
  Bytes der;
  Codes errors;
};

// The braces evaluate from left to right after the call, so the codes taken are those this call
// left. The expected result is 1 for a granted stamp and 0 for a rejection.
Answer Answered(ByteView request, const TspServerParams* params, int expectedResult) {
  OutBuffer response;
  EXPECT_EQ(CreateTimeStampResp(request.data(), request.size(), params, &response.data, &response.size),
            expectedResult);
  return {response.bytes(), TakeErrors()};
}

/// A granted response; the call leaves no codes.
Bytes Respond(ByteView request, const TspServerParams* params) {
  const auto [der, errors] = Answered(request, params, 1);
  EXPECT_EQ(errors, Codes{});
  return der;
}

Bytes PeerRequest(const char* options) {
  return OpenSsl({"ts -query -data", kDocument, options});
}

Bytes WithExtension(ByteView request, bool critical) {
  // Without the flag the appended field is a0 0a 30 08 06 02 2a 03 04 02 05 00. The flag, 01 01
  // ff, goes between the identifier and the value; it is left out when false, since DER omits a
  // default.
  DerNode extension = DerNode::Constructed(0x30, {DerNode::Oid("1.2.3"), DerNode::Primitive(4, Bytes{5, 0})});
  if (critical) extension.Insert(1, DerNode::Primitive(1, Bytes{0xFF}));
  DerNode extended = DerNode::Parse(request);
  extended.children.push_back(DerNode::Constructed(0xA0, {extension}));
  return extended.Encode();
}

DerNode GrantedTstInfo(ByteView request, const TspServerParams& params) {
  // The path runs from the response to the token (1), its content (1, 0), the encapsulated content
  // (2) and the octet string inside that (1, 0). Octets joins the string even if it is segmented,
  // and the result is parsed again as the TSTInfo.
  return DerNode::Parse(DerNode::Parse(Respond(request, &params)).At({1, 1, 0, 2, 1, 0}).Octets());
}

/// Checks the form of a rejection: its texts are the messages of the codes that the call left, newest
/// first, and `code` is the newest.
void ExpectRejection(const Answer& answer, std::string_view failInfo, uint32_t code) {
  DerNode root = DerNode::Parse(answer.der);
  // A rejection carries the status alone, with no token after it.
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.At({0, 0}).content, Bytes{2});
  // The failure bits come last in the status, after the number and the texts, hence the index -1.
  EXPECT_EQ(root.At({0, -1}).Encode(), FromHex(failInfo));
  ASSERT_FALSE(answer.errors.empty());
  EXPECT_EQ(answer.errors.front(), code);
  // Comparing whole lists checks the number and the order of the texts as well as their wording.
  std::vector<std::string> texts, messages;
  for (const DerNode& text : root.At({0, 1}).children) texts.emplace_back(AsText(text.content));
  for (const uint32_t error : answer.errors) messages.push_back(Narrow(GetZorvTreskErrorString(error)));
  EXPECT_EQ(texts, messages);
}

// These are DER bit strings: tag, length, count of unused bits, then the bits counted from the
// top. Here 07 80 leaves just bit 0, which is badAlg in RFC 3161; 05 20 sets bit 2, and 06 00 00
// 00 40 sets bit 25.
constexpr char kBadAlg[] = "03020780";
constexpr char kBadRequest[] = "03020520";
constexpr char kBadDataFormat[] = "03020204";
constexpr char kUnacceptedExtension[] = "030407000080";
constexpr char kSystemFailure[] = "03050600000040";

TEST(TimeStampResponder, PeerAndClientAcceptOurStamps) {
  // The first request asks for the certificate and a policy and carries a nonce; the second has
  // none of these, so the optional fields are tried both present and absent.
  for (const auto& [kind, options] : {std::pair(KeyKind::GostA, "-md_gost94 -cert -tspolicy 1.2.3.4"),
                                      std::pair(KeyKind::Rsa, "-sha256 -no_nonce")}) {
    SCOPED_TRACE(options);
    const Service service(kind);
    const Bytes request = PeerRequest(options);
    const Bytes response = Respond(request, &service.params);
    // Verifying against the query, not just the document, makes OpenSSL also compare the nonce and
    // the policy with what was asked.
    const auto verdict =
        TryOpenSsl({"ts -verify -queryfile", request, "-in", response, "-CAfile", service.root.certFile});
    EXPECT_TRUE(verdict.ok() && verdict.Says("Verification: OK")) << verdict;

    Trust(service.root);
    InstallCrl(service.root.Crl());
    EXPECT_TRUE(TspResponseOf(response)->tokenCheck->ok);
  }
}

TEST(TimeStampResponder, TheTokenSaysWhatTheCallerDecided) {
  Service service;
  service.params.genTime = FromUnixSeconds(1'000'000'000);
  const Bytes request = PeerRequest("-sha1 -no_nonce");
  // The whole node is compared, so any extra field would fail: no accuracy, no nonce, and no trace
  // of the extension that is not critical. The policy here is the one used when neither the
  // request nor the parameters name one. The time is 1'000'000'000 seconds after 1970, in UTC.
  const DerNode expected = DerNode::Constructed(
      0x30, {DerNode::Primitive(2, Bytes{1}), DerNode::Oid("1.2.643.2.2.38.4"), DerNode::Parse(request)[1],
             DerNode::Primitive(2, kSerial), DerNode::Primitive(0x18, AsBytes("20010909014640Z"))});
  EXPECT_EQ(GrantedTstInfo(WithExtension(request, /*critical=*/false), service.params), expected);

  DerNode withParameters = DerNode::Parse(request);
  // With 200 octets inside, the lengths need the long form (04 81 c8 within 30 81 cb), so the
  // copied imprint is tried beyond short lengths.
  withParameters.At({1, 0, 1}) = DerNode::Constructed(0x30, {DerNode::Primitive(4, Bytes(200, 7))});
  EXPECT_EQ(GrantedTstInfo(withParameters.Encode(), service.params)[2], withParameters[1]);

  // The policy of the parameters fills in for a request without one; a policy named in the request
  // wins over it, as 1.2.8 does below.
  service.params.policyOid = "1.2.9";
  EXPECT_EQ(GrantedTstInfo(request, service.params)[1], DerNode::Oid("1.2.9"));
  EXPECT_EQ(GrantedTstInfo(PeerRequest("-tspolicy 1.2.8"), service.params)[1], DerNode::Oid("1.2.8"));

  // DER has no leading zero octet that the sign does not need (X.690 8.3.2).
  const std::tuple<const char*, const char*, const char*> serials[] = {{"0001", "01", "0x01"},
                                                                       {"000000ff", "00ff", "0xFF"},
                                                                       {"0080", "0080", "0x80"},
                                                                       {"7f", "7f", "0x7F"},
                                                                       {"00f1e2", "00f1e2", "0xF1E2"}};
  // For 000000ff two zero octets go and one stays, because ff alone would read as a negative
  // number. OpenSSL then has to print the value that was meant.
  for (const auto& [given, written, read] : serials) {
    SCOPED_TRACE(given);
    const Bytes serial = FromHex(given);
    // The copy keeps the borrowed serial out of service.params, which is used again after this
    // loop, when these octets are gone.
    TspServerParams params = service.params;
    params.serial = serial.data();
    params.serialLen = serial.size();
    const Bytes response = Respond(request, &params);
    EXPECT_EQ(GrantedTstInfo(request, params)[3], DerNode::Primitive(2, FromHex(written)));
    const ProcessResult peer = TryOpenSsl({"ts -reply -text -in", response});
    EXPECT_TRUE(peer.Says(std::string("Serial number: ") + read + "\n")) << peer;
  }

  // Microseconds are split into seconds, milliseconds and microseconds, and parts that are zero
  // are left out: 1'500'250 gives 1, 500 (01f4) and 250 (00fa, with a zero octet for the sign),
  // while 999 gives only the last part.
  const std::pair<int64_t, const char*> accuracies[] = {
      {1'500'250, "300b 020101 800201f4 810200fa"}, {999, "3004 810203e7"}, {2'000'000, "3003 020102"}};
  for (const auto& [microseconds, encoding] : accuracies) {
    service.params.accuracy = microseconds;
    // The request has neither nonce nor policy, and accuracy follows the time directly, so it is
    // child 5.
    EXPECT_EQ(GrantedTstInfo(request, service.params)[5].Encode(), FromHex(encoding));
    EXPECT_EQ(TspResponseOf(Respond(request, &service.params))->tstInfo->accuracy, uint64_t(microseconds));
  }
}

TEST(TimeStampResponder, BadRequestsAreRejectedWithTheirReason) {
  const Service service;
  const Bytes request = PeerRequest("-sha1");
  DerNode nameless = DerNode::Parse(request);
  nameless.At({1, 0, 0}).content.clear();
  // A nonce without octets is no number, and the token would repeat it.
  DerNode emptyNonce = DerNode::Parse(request);
  // The request names no policy, so the nonce is child 2, right after the imprint.
  emptyNonce[2].content.clear();
  // The token repeats the parameters of the hash as they came, so they must be DER already.
  DerNode longNull = DerNode::Parse(request);
  // This is a NULL whose zero length is in the long form. It has to be raw, since Encode would
  // write the short form 05 00.
  longNull.At({1, 0, 1}) = DerNode::Raw(FromHex("058100"));
  DerNode indefinite = DerNode::Parse(request);
  indefinite.At({1, 0, 1}) = DerNode::Constructed(0x30, {DerNode::Primitive(2, Bytes{1})});
  indefinite.At({1, 0, 1}).indefinite = true;
  // A flag without its octet is neither TRUE nor FALSE.
  DerNode emptyFlag = DerNode::Parse(WithExtension(request, /*critical=*/true));
  // The path leads to the last field, its first extension and the flag that WithExtension put at
  // position 1.
  emptyFlag.At({-1, 0, 1}).content.clear();
  // RFC 3161 2.4.1 knows version 1 only.
  DerNode version2 = DerNode::Parse(request);
  version2[0].content = {2};
  DerNode version0 = DerNode::Parse(request);
  version0[0].content = {0};
  Bytes trailingOctet = request;
  trailingOctet.push_back(0);
  Bytes twice = request;
  twice.insert(twice.end(), request.begin(), request.end());
  // An empty request counts as a bad argument (1006), unlike malformed octets (14001). SHA-512 is
  // well formed but not among the hashOids of the service, so it gets its own code.
  const std::tuple<Bytes, const char*, uint32_t> cases[] = {
      {{}, kBadRequest, 1006},
      {version2.Encode(), kBadDataFormat, 14001},
      {version0.Encode(), kBadDataFormat, 14001},
      {trailingOctet, kBadDataFormat, 14001},
      {twice, kBadDataFormat, 14001},
      {kDocument, kBadDataFormat, 14001},
      {PeerRequest("-sha512"), kBadAlg, 6014},
      {nameless.Encode(), kBadAlg, 6010},
      {emptyNonce.Encode(), kBadDataFormat, 14001},
      {longNull.Encode(), kBadDataFormat, 14001},
      {indefinite.Encode(), kBadDataFormat, 14001},
      {emptyFlag.Encode(), kBadDataFormat, 14001},
      {WithExtension(request, /*critical=*/true), kUnacceptedExtension, 6015}};
  for (const auto& [bad, failInfo, code] : cases) {
    SCOPED_TRACE(code);
    const Answer answer = Answered(bad, &service.params, 0);
    ExpectRejection(answer, failInfo, code);
    EXPECT_TRUE(TryOpenSsl({"ts -reply -text -in", answer.der}).Says("Status: Rejected."));
  }
  // Each proper prefix leaves the outer length unfulfilled. The loop starts at 1 because the empty
  // request has a different code, tested above.
  for (size_t size = 1; size < request.size(); ++size) {
    ExpectRejection(Answered(ByteView(request).first(size), &service.params, 0), kBadDataFormat, 14001);
  }
}

TEST(TimeStampResponder, BadParametersAreASystemFailure) {
  // Static arrays can be named in lambdas that capture nothing. With the top bit set, 80 reads as
  // -128 and 80 01 as -32767.
  static const uint8_t kNegativeSerial[] = {0x80, 0x01};
  static const uint8_t kZeroSerial[] = {0x00, 0x00};
  const Service service;
  const Bytes request = PeerRequest("-sha1");
  const Bytes& keyless = service.root.der;
  // This signer's key has a PIN: leaving the PIN out and giving a wrong one must end in different
  // codes, 3000 and 1000.
  const Signer locked(service.root, {.pin = L"1234", .cert = {.extensions = kTsaProfile}});
  const std::pair<std::function<void(TspServerParams&)>, uint32_t> cases[] = {
      {[](auto& params) { params.serialLen = 0; }, 1006},
      {[](auto& params) { params.serial = nullptr; }, 1006},
      {[](auto& params) { params.accuracy = -1; }, 1006},
      {[](auto& params) { params.hashOids = nullptr; }, 1006},
      {[](auto& params) { params.policyOid = "policy"; }, 14002},
      {[](auto& params) {
         params.genTime = {0, 0x7FFFFFFF};
       },
       1006},
      // A serial number is positive (RFC 3161 2.4.2).
      {[](auto& params) { params.serial = kNegativeSerial, params.serialLen = 1; }, 1006},
      {[](auto& params) { params.serial = kNegativeSerial, params.serialLen = 2; }, 1006},
      {[](auto& params) { params.serial = kZeroSerial, params.serialLen = 1; }, 1006},
      {[](auto& params) { params.serial = kZeroSerial, params.serialLen = 2; }, 1006},
      {[&](auto& params) { params.certDer = locked.der.data(), params.certLen = locked.der.size(); }, 3000},
      {[&](auto& params) {
         params.certDer = locked.der.data(), params.certLen = locked.der.size(), params.pin = L"wrong";
       },
       1000},
      {[](auto& params) { params.certDer = nullptr; }, 1000},
      {[&](auto& params) { params.certDer = keyless.data(), params.certLen = keyless.size(); }, 1000}};
  for (const auto& [spoil, code] : cases) {
    // Each case spoils a fresh copy, so exactly one fault is present at a time.
    TspServerParams params = service.params;
    spoil(params);
    ExpectRejection(Answered(request, &params, 0), kSystemFailure, code);
  }
  // Even without parameters the caller gets a response to send; only without a place for the
  // response are the return value and the code all there is.
  ExpectRejection(Answered(request, nullptr, 0), kSystemFailure, 1006);
  EXPECT_EQ(CreateTimeStampResp(request.data(), request.size(), &service.params, nullptr, nullptr), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
}

}  // namespace

/*
 * Plays the OCSP responder against OpenSSL: OpenSSL writes requests, ParseOcspRequest reads them,
 * CreateOcspResponse answers, and OpenSSL reads the answer. ParsedRequest and Answered gather the
 * output and the error codes of a call, so refusals can be checked as closely as successes. The
 * failure tests start from Arguments, a set of valid input, and spoil one part at a time. The
 * records refer to each other by pointer, so the signer, the parsed request and the arrays must
 * outlive the call that uses them.
 */
#include "tests/services/Issuing.h"

namespace {

struct ParsedRequest : OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> {
  // Takes the error codes on success too, so that a test can demand an empty list. A record must
  // appear exactly when the result is 1.
  explicit ParsedRequest(ByteView der) {
    const int result = ParseOcspRequest(der.data(), der.size(), &pointer);
    errors = TakeErrors();
    EXPECT_EQ(result == 1, pointer != nullptr);
  }

  Codes errors;
};

/// What CreateOcspResponse gave.
struct Answer {
  int result;
  Bytes der;
  Codes errors;
};

// Issue does not fit here, since it demands empty outputs on failure: this call can return 0 and
// still give an answer that reports an internal error.
Answer Answered(int32_t status, const OcspResponderInfo* responder, const OcspCertStatusList* list) {
  OutBuffer out;
  const int result = CreateOcspResponse(status, responder, list, &out.data, &out.size);
  return {result, out.bytes(), TakeErrors()};
}

/// The answer of a call that must succeed.
Bytes Respond(int32_t status, const OcspResponderInfo* responder, const OcspCertStatusList* list) {
  const auto [result, der, errors] = Answered(status, responder, list);
  EXPECT_EQ(result, 1);
  // Codes left behind by an earlier call would show up here, so a failing call must be followed by
  // TakeErrors.
  EXPECT_EQ(errors, Codes{});
  return der;
}

OcspResponderInfo InfoOf(const Signer& signer) {
  // Borrows the signer's certificate bytes, so the signer must outlive the record.
  return {signer.der.data(), static_cast<uint32_t>(signer.der.size()), signer.Pin()};
}

class OcspResponder : public testing::TestWithParam<KeyKind> {
 protected:
  /// `openssl ocsp` about the serial numbers 11, 82 and 33.
  Command Asking(const Command& more) const {
    // The order counts: OpenSSL builds a CertID when it reads -serial, from the digest and issuer
    // named before it.
    Command command{GetParam() == KeyKind::Rsa ? "ocsp -sha1" : "ocsp -md_gost94", "-issuer", root.certFile,
                    "-serial 0x11 -serial 0x82 -serial 0x33"};
    command.insert(command.end(), more.begin(), more.end());
    return command;
  }

  Bytes SignedRequest(const TestCert& signer, const char* options = "-reqout -") const {
    return OpenSsl(Asking({"-signer", signer.certFile, "-signkey", signer.keyFile, options}));
  }

  const TestCert root = TestCert::Root({.key = GetParam()});
};

TEST_P(OcspResponder, OpenSslReadsGoodRevokedAndUnknown) {
  const Signer signer(root, {.cert = {.extensions = kOcspProfile}});
  const OcspResponderInfo responder = InfoOf(signer);
  for (const Bytes& der : {OpenSsl(Asking({"-reqout -"})), SignedRequest(root)}) {
    const ParsedRequest request(der);
    ASSERT_EQ(request.errors, Codes{});
    ASSERT_EQ(request->count, 3u);
    OcspRevokedInfo details{FromUnixSeconds(1'700'000'000), 4};
    OcspCertStatus statuses[] = {{ZORV_OCSP_GOOD}, {ZORV_OCSP_REVOKED, &details}, {ZORV_OCSP_UNKNOWN}};
    OcspCertStatusEntry entries[3];
    for (int i = 0; i < 3; ++i) entries[i] = {request->entries[i], &statuses[i]};
    // The null pointer is skipped, so a count of 4 gives three answers.
    OcspCertStatusEntry* pointers[] = {&entries[0], nullptr, &entries[1], &entries[2]};
    const OcspCertStatusList list{4, pointers};

    const Bytes answer = Respond(0, &responder, &list);
    // OpenSSL builds the question anew to look up its three serial numbers in the answer. A new
    // random nonce would find no match there, hence -no_nonce.
    const ProcessResult peer = TryOpenSsl(Asking({"-no_nonce -respin", answer, "-CAfile", root.certFile}));
    for (const char* text : {"Response verify OK", "0x11: good", "0x82: revoked", "Reason: superseded",
                             "Nov 14 22:13:20 2023 GMT", "0x33: unknown"}) {
      EXPECT_TRUE(peer.Says(text)) << text << peer;
    }
    EXPECT_FALSE(peer.Says("Next Update"));
  }
}

TEST_P(OcspResponder, TheReferenceOfACaIsThatOfItsCertIds) {
  const ParsedRequest request(OpenSsl(Asking({"-reqout -"})));
  EXPECT_EQ(request->signInfo, nullptr);
  const OcspCertIdInfo& id = *request->entries[1];
  // The DER sign octet is kept: 0x82 has its top bit set, so the serial number is 00 82.
  EXPECT_EQ(ToBytes({id.serial, id.serialLen}), FromHex("0082"));

  OutRecord<CertReferenceInfo, FreeCertReferenceInfo> reference;
  EXPECT_EQ(GetCertReference(root.der.data(), root.der.size(), "1.2.3", &reference.pointer), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({2000}));
  EXPECT_EQ(GetCertReference(root.der.data(), root.der.size(), nullptr, &reference.pointer), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
  // Takes the hash algorithm from the request itself, as the hashes can be compared only if both
  // sides used the same one.
  ASSERT_TRUE(Succeeded(GetCertReference(root.der.data(), root.der.size(), id.hashOid, &reference.pointer)));
  EXPECT_EQ(ToBytes({reference->issuerNameHash, reference->issuerNameHashLen}),
            ToBytes({id.issuerNameHash, id.issuerNameHashLen}));
  EXPECT_EQ(ToBytes({reference->issuerKeyHash, reference->issuerKeyHashLen}),
            ToBytes({id.issuerKeyHash, id.issuerKeyHashLen}));
}

TEST_P(OcspResponder, ReportsTheSignatureOfARequest) {
  const auto signerOf = [](ByteView der) {
    const ParsedRequest request(der);
    const VerifySignedOcspRequestInfo& info = *request->signInfo;
    // ToBytes copies the certificate, as the record does not outlast this function.
    return std::pair(info.valid, ToBytes({info.certDer, info.certLen}));
  };
  DerNode request = DerNode::Parse(SignedRequest(root));
  EXPECT_EQ(signerOf(request.Encode()), std::pair(1u, root.der));
  // Without a certificate in the request there is no key to check with, so the signature counts as
  // not valid.
  EXPECT_EQ(signerOf(SignedRequest(root, "-no_certs -reqout -")), std::pair(0u, Bytes()));

  // Changes the first serial number from 11 to 12 under the signature. The list is child 1 because
  // a signed request names its requestor first; in an unsigned one it is child 0.
  request.At({0, 1, 0, 0, 3}).content = {0x12};
  EXPECT_EQ(signerOf(request.Encode()), std::pair(0u, root.der));
  // An unknown signature algorithm fails the whole parse, while a wrong signature still gives a
  // record with `valid` at 0.
  request.At({1, 0, 0, 0}) = DerNode::Oid("1.2.3");
  EXPECT_THAT(ParsedRequest(request.Encode()).errors, StartsWithCodes({7100, 7101, 2000}));
}

TEST_P(OcspResponder, NoPrefixOfARequestParses) {
  const Bytes request = SignedRequest(root);
  EXPECT_EQ(ParsedRequest({}).errors, (Codes{7100, 1006}));
  // The signature comes last and is optional, so a cut inside it must fail and not pass for an
  // unsigned request.
  for (size_t size = 1; size < request.size(); ++size) {
    ASSERT_EQ(ParsedRequest(ByteView(request).first(size)).errors, (Codes{7100, 14001})) << size;
  }
}

TEST_P(OcspResponder, ACertIdWithoutAReadableAlgorithmIsMalformed) {
  // The answer would have to name the algorithm, and no text says which one it is.
  for (const char* content : {"", "2b0e8003021a"}) {
    DerNode request = DerNode::Parse(OpenSsl(Asking({"-reqout -"})));
    // The second content holds a padded number, 80 03 where DER allows just 03. A lenient reader
    // would take it for 1.3.14.3.2.26, which is SHA-1.
    request.At({0, 0, 1, 0, 0, 0}).content = FromHex(content);
    EXPECT_EQ(ParsedRequest(request.Encode()).errors, (Codes{7100, 14001})) << content;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, OcspResponder, testing::Values(KeyKind::GostA, KeyKind::Rsa), KindName);

/// The arguments for a good answer about one certificate.
struct Arguments {
  explicit Arguments(const Signer& signer) : responder(InfoOf(signer)) {}
  // The members point at one another, so a copy's entry would still lead to the id and status of
  // the original.
  Arguments(const Arguments&) = delete;

  uint8_t octet = 1;
  OcspCertIdInfo id{&octet, 1, Text("1.3.14.3.2.26"), &octet, 1, &octet, 1};
  OcspCertStatus status{ZORV_OCSP_GOOD};
  // Not linked to `status` at first: setting the status alone to revoked makes the case without
  // details.
  OcspRevokedInfo revoked{FromUnixSeconds(1'700'000'000), 1};
  OcspCertStatusEntry entry{&id, &status};
  OcspCertStatusEntry* pointer = &entry;
  OcspCertStatusList list{1, &pointer};
  OcspResponderInfo responder;
};

/// What OpenSSL reads in an answer that need not verify.
ProcessResult PeerReading(ByteView answer) {
  return TryOpenSsl({"ocsp -resp_text -noverify -respin", answer});
}

TEST(OcspResponderFailure, BecomesAnInternalErrorAnswerWithItsReasons) {
  const Signer signer(TestCert::Root(), {.pin = L"1234"});
  const Bytes internalError = FromHex("30030A0102");
  const Arguments good(signer);
  Respond(0, &good.responder, &good.list);
  // These are the lowest and highest reasons that are accepted.
  for (const int64_t reason : {0, 10}) {
    Arguments revoked(signer);
    revoked.status = {ZORV_OCSP_REVOKED, &revoked.revoked};
    revoked.revoked.reason = reason;
    Respond(0, &revoked.responder, &revoked.list);
  }
  // A refusal carries its status alone, even if a responder and a list are given.
  EXPECT_EQ(Respond(3, &good.responder, &good.list), FromHex("30030A0103"));
  EXPECT_EQ(CreateOcspResponse(0, &good.responder, &good.list, nullptr, nullptr), 0);
  EXPECT_EQ(TakeErrors(), (Codes{7102, 1006}));

  const Bytes keyless = TestCert::Root().der;
  const std::tuple<const char*, std::function<void(Arguments&)>, Codes> faults[] = {
      {"no responder", [](Arguments& a) { a.responder.certDer = nullptr; }, {7102, 1006}},
      {"wrong PIN", [](Arguments& a) { a.responder.pin = L"4321"; }, {7102, 3000, 3002}},
      {"no PIN", [](Arguments& a) { a.responder.pin = nullptr; }, {7102, 3000}},
      {"no key",
       [&](Arguments& a) {
         a.responder = {keyless.data(), uint32_t(keyless.size())};
       },
       {7102, 3000, 3002, 12004}},
      {"cut certificate", [](Arguments& a) { --a.responder.certLen; }, {7102, 14001}},
      {"no entries", [](Arguments& a) { a.list.entries = nullptr; }, {7102, 1006}},
      {"no CertID", [](Arguments& a) { a.entry.certId = nullptr; }, {7102, 1006}},
      {"no status", [](Arguments& a) { a.entry.status = nullptr; }, {7102, 1006}},
      {"empty serial number", [](Arguments& a) { a.id.serialLen = 0; }, {7102, 1006}},
      {"no hash", [](Arguments& a) { a.id.issuerKeyHash = nullptr; }, {7102, 1006}},
      {"bad algorithm", [](Arguments& a) { a.id.hashOid = Text("sha1"); }, {7102, 14002}},
      {"status 0", [](Arguments& a) { a.status.certStatus = 0; }, {7102, 1006}},
      {"status 4", [](Arguments& a) { a.status.certStatus = 4; }, {7102, 1006}},
      {"revoked without details",
       [](Arguments& a) { a.status.certStatus = ZORV_OCSP_REVOKED; },
       {7102, 1006}},
  };
  for (const auto& [name, spoil, codes] : faults) {
    SCOPED_TRACE(name);
    // Each fault starts from new arguments, since `spoil` changes them in place. The call returns
    // 0 but still gives an answer that can be sent: 30030A0102, a SEQUENCE with the ENUMERATED 2,
    // internalError.
    Arguments arguments(signer);
    spoil(arguments);
    const Answer answer = Answered(0, &arguments.responder, &arguments.list);
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.der, internalError);
    EXPECT_EQ(answer.errors, codes);
  }
  EXPECT_EQ(Answered(0, &good.responder, nullptr).errors, (Codes{7102, 1006}));
}

TEST(OcspResponderValues, OnlyThoseThatTheRfcsDefineAreWritten) {
  const Signer signer(TestCert::Root(), {.cert = {.extensions = kOcspProfile}});
  const Arguments good(signer);
  EXPECT_TRUE(PeerReading(Respond(0, &good.responder, &good.list)).Says("successful (0x0)"));
  // Status 4 is not here because the standard leaves it unused; it is among the rejected values
  // further down.
  const std::pair<int32_t, const char*> refusals[] = {{1, "malformedrequest (1)"},
                                                      {2, "internalerror (2)"},
                                                      {3, "trylater (3)"},
                                                      {5, "sigrequired (5)"},
                                                      {6, "unauthorized (6)"}};
  for (const auto& [status, text] : refusals) {
    const ProcessResult peer = PeerReading(Respond(status, &good.responder, &good.list));
    EXPECT_TRUE(peer.Says(std::string("Responder Error: ") + text)) << peer;
  }

  // One answer with every reason, in this order. OpenSSL 3.0 has no names for the last two.
  const std::pair<int64_t, const char*> reasons[] = {{0, "unspecified (0x0)"},
                                                     {1, "keyCompromise (0x1)"},
                                                     {2, "cACompromise (0x2)"},
                                                     {3, "affiliationChanged (0x3)"},
                                                     {4, "superseded (0x4)"},
                                                     {5, "cessationOfOperation (0x5)"},
                                                     {6, "certificateHold (0x6)"},
                                                     {8, "removeFromCRL (0x8)"},
                                                     {9, " (0x9)"},
                                                     {10, " (0xa)"}};
  std::vector<uint8_t> serials(std::size(reasons));
  std::vector<OcspRevokedInfo> details(std::size(reasons));
  // Sized in advance, so the addresses taken in the loop stay good. The copied ids share the
  // hashes and algorithm of `good`, and only the serial pointer differs, leading to 0x10 up to
  // 0x19.
  std::vector<OcspCertIdInfo> ids(std::size(reasons), good.id);
  std::vector<OcspCertStatus> statuses(std::size(reasons));
  std::vector<OcspCertStatusEntry> entries(std::size(reasons));
  std::vector<OcspCertStatusEntry*> pointers;
  for (size_t i = 0; i < std::size(reasons); ++i) {
    serials[i] = static_cast<uint8_t>(0x10 + i);
    ids[i].serial = &serials[i];
    details[i] = {FromUnixSeconds(1'700'000'000), reasons[i].first};
    statuses[i] = {ZORV_OCSP_REVOKED, &details[i]};
    entries[i] = {&ids[i], &statuses[i]};
    pointers.push_back(&entries[i]);
  }
  const OcspCertStatusList all{static_cast<uint32_t>(pointers.size()), pointers.data()};
  const std::string text = PeerReading(Respond(0, &good.responder, &all)).output;
  size_t at = 0;
  for (const auto& [reason, name] : reasons) {
    // Each search starts at the end of the line found before, so the reasons must appear in the
    // order given with none missing.
    at = text.find("Revocation Reason: ", at);
    ASSERT_NE(at, std::string::npos) << reason << "\n" << text;
    const size_t end = text.find('\n', at);
    EXPECT_TRUE(text.substr(at, end - at).ends_with(name)) << text.substr(at, end - at);
    at = end;
  }

  // Anything else gives no answer at all, rather than one that says "(UNKNOWN)".
  for (const int32_t status : {4, 7, -1, 256, INT32_MIN}) {
    SCOPED_TRACE(status);
    const Answer answer = Answered(status, &good.responder, &good.list);
    EXPECT_EQ(answer.result, 0);
    // Unlike the spoiled arguments above, an undefined response status does not even give an
    // internal error answer. A value of 256 cut to one octet would be 0, success.
    EXPECT_EQ(answer.der, Bytes());
    EXPECT_EQ(answer.errors, (Codes{7102, 1006}));
  }
  for (const int64_t reason : {int64_t{7}, int64_t{11}, int64_t{-1}, int64_t{1} << 32}) {
    SCOPED_TRACE(reason);
    // `all` reaches this record through statuses[4], so one bad reason refuses the whole answer. 1
    // << 32 cut to 32 bits would be 0, a defined reason, so the full width has to be checked.
    details[4].reason = reason;
    const Answer answer = Answered(0, &good.responder, &all);
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.der, Bytes());
    EXPECT_EQ(answer.errors, (Codes{7102, 1006}));
    // A refusal does not carry the statuses.
    EXPECT_EQ(Answered(3, &good.responder, &all).result, 1);
  }
}

}  // namespace

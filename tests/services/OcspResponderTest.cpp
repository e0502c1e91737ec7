#include "tests/services/Issuing.h"

namespace {

struct ParsedRequest : OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> {
  explicit ParsedRequest(ByteView der) {
    const int result = ParseOcspRequest(der.data(), der.size(), &pointer);
    errors = TakeErrors();
    EXPECT_EQ(result == 1, pointer != nullptr);
  }

  Codes errors;
};

/// The result of CreateOcspResponse, and what it wrote.
std::pair<int, Bytes> Respond(int32_t status, const OcspResponderInfo* responder,
                              const OcspCertStatusList* list) {
  OutBuffer out;
  const int result = CreateOcspResponse(status, responder, list, &out.data, &out.size);
  EXPECT_EQ(TakeErrors(), Codes{});
  return {result, out.bytes()};
}

OcspResponderInfo InfoOf(const Signer& signer) {
  return {signer.der.data(), static_cast<uint32_t>(signer.der.size()), signer.Pin()};
}

class OcspResponder : public testing::TestWithParam<KeyKind> {
 protected:
  /// `openssl ocsp` about the serial numbers 11, 82 and 33.
  Command Asking(const Command& more) const {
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
    OcspCertStatusEntry* pointers[] = {&entries[0], nullptr, &entries[1], &entries[2]};
    const OcspCertStatusList list{4, pointers};

    const auto [result, answer] = Respond(0, &responder, &list);
    EXPECT_EQ(result, 1);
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
  EXPECT_EQ(ToBytes({id.serial, id.serialLen}), FromHex("0082"));

  OutRecord<CertReferenceInfo, FreeCertReferenceInfo> reference;
  EXPECT_EQ(GetCertReference(root.der.data(), root.der.size(), "1.2.3", &reference.pointer), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({2000}));
  EXPECT_EQ(GetCertReference(root.der.data(), root.der.size(), nullptr, &reference.pointer), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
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
    return std::pair(info.valid, ToBytes({info.certDer, info.certLen}));
  };
  DerNode request = DerNode::Parse(SignedRequest(root));
  EXPECT_EQ(signerOf(request.Encode()), std::pair(1u, root.der));
  EXPECT_EQ(signerOf(SignedRequest(root, "-no_certs -reqout -")), std::pair(0u, Bytes()));

  request.At({0, 1, 0, 0, 3}).content = {0x12};
  EXPECT_EQ(signerOf(request.Encode()), std::pair(0u, root.der));
  request.At({1, 0, 0, 0}) = DerNode::Oid("1.2.3");
  EXPECT_THAT(ParsedRequest(request.Encode()).errors, StartsWithCodes({7100, 7101, 2000}));
}

TEST_P(OcspResponder, NoPrefixOfARequestParses) {
  const Bytes request = SignedRequest(root);
  EXPECT_EQ(ParsedRequest({}).errors, (Codes{7100, 1006}));
  for (size_t size = 1; size < request.size(); ++size) {
    ASSERT_EQ(ParsedRequest(ByteView(request).first(size)).errors, (Codes{7100, 14001})) << size;
  }
}

TEST_P(OcspResponder, ACertIdWithoutAReadableAlgorithmIsMalformed) {
  // The answer would have to name the algorithm, and no text says which one it is.
  for (const char* content : {"", "2b0e8003021a"}) {
    DerNode request = DerNode::Parse(OpenSsl(Asking({"-reqout -"})));
    request.At({0, 0, 1, 0, 0, 0}).content = FromHex(content);
    EXPECT_EQ(ParsedRequest(request.Encode()).errors, (Codes{7100, 14001})) << content;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, OcspResponder, testing::Values(KeyKind::GostA, KeyKind::Rsa), KindName);

/// The arguments for a good answer about one certificate.
struct Arguments {
  explicit Arguments(const Signer& signer) : responder(InfoOf(signer)) {}
  Arguments(const Arguments&) = delete;

  uint8_t octet = 1;
  OcspCertIdInfo id{&octet, 1, Text("1.3.14.3.2.26"), &octet, 1, &octet, 1};
  OcspCertStatus status{ZORV_OCSP_GOOD};
  OcspRevokedInfo revoked{FromUnixSeconds(1'700'000'000), 1};
  OcspCertStatusEntry entry{&id, &status};
  OcspCertStatusEntry* pointer = &entry;
  OcspCertStatusList list{1, &pointer};
  OcspResponderInfo responder;
};

TEST(OcspResponderFailure, BecomesAnInternalErrorAnswer) {
  const Signer signer(TestCert::Root(), {.pin = L"1234"});
  const std::pair internalError(0, FromHex("30030A0102"));
  const Arguments good(signer);
  EXPECT_EQ(Respond(0, &good.responder, &good.list).first, 1);
  for (const int64_t reason : {0, 10}) {
    Arguments revoked(signer);
    revoked.status = {ZORV_OCSP_REVOKED, &revoked.revoked};
    revoked.revoked.reason = reason;
    EXPECT_EQ(Respond(0, &revoked.responder, &revoked.list).first, 1) << reason;
  }
  EXPECT_EQ(Respond(3, &good.responder, &good.list), std::pair(1, FromHex("30030A0103")));
  EXPECT_EQ(Respond(0, nullptr, &good.list), internalError);
  EXPECT_EQ(Respond(0, &good.responder, nullptr), internalError);
  EXPECT_EQ(CreateOcspResponse(0, &good.responder, &good.list, nullptr, nullptr), 0);
  EXPECT_EQ(TakeErrors(), (Codes{7102, 1006}));

  const std::pair<const char*, void (*)(Arguments&)> faults[] = {
      {"wrong PIN", [](Arguments& a) { a.responder.pin = L"4321"; }},
      {"cut certificate", [](Arguments& a) { --a.responder.certLen; }},
      {"no entries", [](Arguments& a) { a.list.entries = nullptr; }},
      {"no CertID", [](Arguments& a) { a.entry.certId = nullptr; }},
      {"no status", [](Arguments& a) { a.entry.status = nullptr; }},
      {"empty serial number", [](Arguments& a) { a.id.serialLen = 0; }},
      {"no hash", [](Arguments& a) { a.id.issuerKeyHash = nullptr; }},
      {"bad algorithm", [](Arguments& a) { a.id.hashOid = Text("sha1"); }},
      {"status 0", [](Arguments& a) { a.status.certStatus = 0; }},
      {"status 4", [](Arguments& a) { a.status.certStatus = 4; }},
      {"revoked without details", [](Arguments& a) { a.status.certStatus = ZORV_OCSP_REVOKED; }},
      {"reason 11",
       [](Arguments& a) {
         a.status = {ZORV_OCSP_REVOKED, &a.revoked}, a.revoked.reason = 11;
       }},
      {"reason -1",
       [](Arguments& a) {
         a.status = {ZORV_OCSP_REVOKED, &a.revoked}, a.revoked.reason = -1;
       }},
  };
  for (const auto& [name, spoil] : faults) {
    Arguments arguments(signer);
    spoil(arguments);
    EXPECT_EQ(Respond(0, &arguments.responder, &arguments.list), internalError) << name;
  }
}

}  // namespace

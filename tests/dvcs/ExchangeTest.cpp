// Whole exchanges, and Bouncy Castle as the other side.
#include "tests/dvcs/Exchange.h"

using testing::ElementsAre;

namespace {

constexpr wchar_t kRequestType[] = L"1.2.840.113549.1.9.16.1.7";

// What Open found out about a message. The two byte vectors are copies, so an Opened outlives the
// library's buffers.
struct Opened {
  Bytes content;
  Bytes signerCert;
  /// Without its pointers.
  SignInfo info = {};

  bool valid() const { return info.signatureValid && info.certificateValid; }
};

// Starts from the library's default parameters and fills in what a signature here needs. A time
// stamp is requested exactly when an address is given, so the flag and the address can't disagree.
Bytes Seal(const Signer& signer, ByteView data, const wchar_t* tspAddress = nullptr) {
  DVCSSignParam param = DVCSSignInfo_t;
  param.eContentTypeOid = kRequestType;
  param.pin = signer.Pin();
  param.addTimeStamp = tspAddress != nullptr;
  param.tspAddress = tspAddress;
  return Made(SignDVCSData, signer.der.data(), SizeOf(signer.der), &param, data.data(), SizeOf(data));
}

// A bad signature does not raise here: the call still succeeds and the verdict is in info, so
// callers must look at valid() or the single flags. Only a message that can't be processed makes
// MustSucceed raise.
Opened Open(ByteView message) {
  OutBuffer content;
  Opened opened;
  MustSucceed(
      VerifyDVCSSignature(message.data(), SizeOf(message), &content.data, &content.size, &opened.info));
  opened.content = content.bytes();
  opened.signerCert = ToBytes({opened.info.signerCert, opened.info.signerCertLen});
  // The certificate has been copied above, so its buffer can go now. Exchanging each pointer for
  // null keeps the returned info from carrying a dangling one.
  FreePtrMemory(std::exchange(opened.info.comment, nullptr));
  FreePtrMemory(std::exchange(opened.info.signerCert, nullptr));
  FreePtrMemory(std::exchange(opened.info.signatureValue, nullptr));
  return opened;
}

Codes OpeningFailure(ByteView message) {
  SignInfo info{};
  // FailureOf passes the output buffer as the last two arguments, but this export takes info after
  // them. The lambda puts them in the right order.
  const auto open = [&](uint8_t** out, uint32_t* size) {
    return VerifyDVCSSignature(message.data(), SizeOf(message), out, size, &info);
  };
  return FailureOf(open);
}

/// Nothing when the check fails.
std::optional<bool> Corresponds(const DVCSDataInfo& data, ByteView signedAnswer) {
  // Starts as true so that the expectation below proves that a failing call resets it. A caller
  // who ignores the return value then never reads a match.
  bool corresponds = true;
  if (CheckCorrespondDataDVC(&data, signedAnswer.data(), SizeOf(signedAnswer), &corresponds))
    return corresponds;
  EXPECT_FALSE(corresponds);
  return std::nullopt;
}

TEST_F(Dvcs, EveryServiceIsAnsweredThroughSignedMessages) {
  const TestCert ca = TestCert::Root({.subject = "/CN=Authority"});
  Trust(ca);
  InstallCrl(ca.Crl());
  // Issuer and serial are fixed so that authorityInfo below can name this certificate as
  // CN=Authority#01ab. The client and the server get certificates from root instead, which keeps
  // the envelope's signers apart from the signer being validated.
  signer = ca.Issue({.serial = "01AB"});
  const Signer client(root), server(root);
  // Services 2 and 5 take a signed document, 3 a certificate, 1 and 4 plain content. A request
  // made for service 5 is read back as 2, hence the separate reported column.
  const struct {
    int32_t service, reported;
    Bytes data;
    const char* outcome;
  } cases[] = {{1, 1, content, "certified"},
               {2, 2, Document(), "granted"},
               {3, 3, signer.der, "granted"},
               {4, 4, content, "certified"},
               {5, 2, Document(), "granted"}};

  for (const auto& [service, reported, data, outcome] : cases) {
    SCOPED_TRACE(service);
    DVCSDataInfo source = InBuffer(data);
    const Zorv_DVCSRequestInfo description{.service = service,
                                           .data = &source,
                                           .hashOid = oid::kGostR3411,
                                           .authorityInfo = L"CN=Authority#01ab",
                                           .userName = L"Иван",
                                           .password = L"secret"};
    const Bytes request = Made(CreateDVCSRequest, &description);
    const Bytes imprint = Made(GetDVCSRequestHashValue, &description);
    // For service 3 the imprint covers the encoded second element of the request, tag and length
    // included. For the others it is the hash of the data as given.
    EXPECT_EQ(imprint, PeerHash(service == 3 ? DerNode::Parse(request)[1].Encode() : data));

    const Opened received = Open(Seal(client, request));
    ASSERT_TRUE(received.valid());
    const RequestInfo asked = ReadRequest(received.content);
    EXPECT_EQ(asked->service, reported);
    EXPECT_STREQ(asked->userName, L"Иван");
    EXPECT_STREQ(asked->password, L"secret");
    EXPECT_STREQ(asked->authorityInfo, description.authorityInfo);
    EXPECT_STREQ(asked->hashOid, oid::kGostR3411);
    EXPECT_EQ(ToBytes({asked->dataHash, asked->dataHashLen}), imprint);
    // The document has one signer and service 3 names one certificate, so one entry is expected
    // there. Services 1 and 4 have no certificate to list.
    ASSERT_EQ(asked->certCount, reported == 2 || reported == 3 ? 1u : 0u);
    for (const DVCSCertItem* item : std::span(asked->certs, asked->certCount)) {
      EXPECT_EQ(ToBytes({item->certDer, item->certLen}), signer.der);
      EXPECT_STREQ(item->algorithmOid, oid::kGostR3410);
    }
    const Bytes cleaned = Made(DeleteDVCReqUserInfo, request.data(), SizeOf(request));
    EXPECT_FALSE(Contains(cleaned, "Иван") || Contains(cleaned, "secret"));
    // The server answers the request without the user's name and password, while Mismatch below
    // compares with the full one. Removing them must therefore leave everything that the check
    // compares intact.
    const Bytes sealed = Seal(server, Answer(cleaned));

    const Opened answer = Open(sealed);
    EXPECT_TRUE(answer.valid());
    EXPECT_EQ(answer.signerCert, server.der);
    EXPECT_EQ(Outcome(answer.content), outcome);
    EXPECT_EQ(Mismatch(request, answer.content), Codes{});
    const AnswerInfo parsed = Parse(answer.content);
    EXPECT_EQ(parsed->okInfo->reqInfo->service, reported);
    EXPECT_EQ(ToBytes({parsed->okInfo->imprint->hash, parsed->okInfo->imprint->hashLen}), imprint);
    EXPECT_EQ(parsed->okInfo->responseTime->type, ZORV_DVCS_GEN_TIME);
    // Three results are told apart: true for the data asked about, false for other data, and
    // nothing when the check itself fails. Service 4 gives the last for both inputs.
    EXPECT_EQ(Corresponds(source, sealed), service == 4 ? std::nullopt : std::optional(true));
    EXPECT_EQ(Corresponds(InBuffer(root.der), sealed), service == 4 ? std::nullopt : std::optional(false));
  }
}

TEST_F(Dvcs, AnAnswerToAnotherRequestIsNoticed) {
  const Bytes document = Document();
  const Bytes request = Ask(2, document);
  // Expected whenever a proper answer belongs to something else. An error notice gives 15016
  // alone, as seen further down.
  const Codes substituted{15016, 15017};
  EXPECT_EQ(Mismatch(request, Answer(Ask(2, DocumentWith(root.Issue())))), substituted);
  // The same imprint, but it certifies only possession.
  EXPECT_EQ(Mismatch(request, Answer(Ask(1, document))), substituted);
  EXPECT_EQ(
      Mismatch(Ask(4, content, {.hashOid = oid::kSha1}), Answer(Ask(4, document, {.hashOid = oid::kSha1}))),
      substituted);

  // A file that is no signed message, but has the very bytes that an answer by hash covers.
  const Bytes byHash = Ask(2, document, {.byHash = true});
  // The data element is given the request's outer tag, which turns it into a file of its own. Ask
  // and Answer then see two different requests, and a check that compared imprints alone would
  // accept the pair.
  DerNode lookalike = DerNode::Parse(byHash)[1];
  lookalike.tag = DerNode::Parse(byHash).tag;
  EXPECT_EQ(Mismatch(Ask(2, lookalike.Encode()), Answer(byHash)), substituted);

  DerNode shortened = DerNode::Parse(Answer(request));
  // Encode writes the lengths anew, so the answer remains well-formed DER and only the digest in
  // its imprint is one byte short. Comparing just the bytes present would let it pass.
  shortened.At({1, 1}).content.pop_back();
  EXPECT_EQ(Mismatch(request, shortened.Encode()), substituted);

  const Bytes notice = Made(CreateDVCSErrorNotice, 2, nullptr, nullptr, nullptr);
  EXPECT_EQ(Mismatch(request, notice), Codes{15016});
  // The notice is signed first because this check takes a signed answer. A notice has no imprint
  // to compare, so the result is nothing rather than false, with its own code 15019.
  EXPECT_EQ(Corresponds(InBuffer(document), PeerSigned(signer, notice, "-nodetach")), std::nullopt);
  EXPECT_EQ(TakeErrors(), Codes{15019});
}

TEST_F(Dvcs, BouncyCastlesRequestsAreAnsweredAndItReadsTheAnswers) {
  const ProcessResult asking = BouncyCastle("Dvcs", {"ask", content, Document(), signer.der});
  // Stops here on failure, because the loop reads the request files by the names this run leaves
  // them under.
  ASSERT_TRUE(asking.ok()) << asking;
  Command answers{"answers"};
  std::map<std::string, Bytes> data;
  for (const char* name : {"cpd", "vsd", "vpkc", "ccpd"}) {
    SCOPED_TRACE(name);
    const Bytes request = ReadFile(name);
    const Bytes answer = Answer(request);
    EXPECT_NE(ReadRequest(request)->dataHash, nullptr);
    EXPECT_EQ(Mismatch(request, answer), Codes{});
    // Kept for the expected text below, where the imprints are computed from the request's own
    // data element.
    data[name] = DerNode::Parse(request)[1].Encode();
    answers.emplace_back(answer);
  }
  // Plain content is no request, so this adds an error notice as the fifth answer. It accounts for
  // the last line of the expected output.
  answers.emplace_back(Answer(content));

  const auto head = [](int service, const Bytes& hash) {
    // The serial is kSerial, 01 02, read as a number: 1 * 256 + 2 = 258.
    return "service " + std::to_string(service) + " serial 258 imprint " + ToHex(hash);
  };
  const ProcessResult reading = BouncyCastle("Dvcs", answers);
  // What is hashed differs by service: the bare content for cpd, the inside of the data element
  // for vsd, and the whole element with its tag for vpkc. For ccpd the imprint is a SHA-256
  // digest, although Answer asks for kGostHash. Case is ignored because the two sides may write
  // hex digits differently.
  EXPECT_THAT(reading.output,
              testing::StrCaseEq(head(1, PeerHash(content)) + " nonce 77\n" +
                                 head(2, PeerHash(DerNode::Parse(data["vsd"]).content)) +
                                 " status 0 target 0: 2 0 0 4 1.2.840.113549.1.9.5\n" +
                                 head(3, PeerHash(data["vpkc"])) + " status 0 target 0: 2 0 4\n" +
                                 head(4, PeerHash(content, "-sha256")) + "\nnotice 2 04\n"))
      << reading;
}

TEST_F(Dvcs, BouncyCastleReadsOurRequests) {
  const Zorv_DVCSRequestInfo options{
      .hashOid = oid::kSha1, .authorityInfo = L"A", .userName = L"U", .password = L"P"};
  const Bytes data[] = {content, Document(), signer.der, content, Document()};
  Command requests{"requests"};
  std::string expected;
  // data is indexed by service - 1, so its order must follow the service numbers. The number is
  // expected unchanged in the encoding, 5 included, although ReadRequest reports 5 as 2.
  for (int32_t service = 1; service <= 5; ++service) {
    requests.emplace_back(Ask(service, data[service - 1], options));
    expected += "service " + std::to_string(service) +
                " [2.5.4.3, [CONTEXT 0]U] [2.5.4.35, [CONTEXT 0]P] [2.5.4.46, [CONTEXT 0]A]"
                " [2.5.4.47, [CONTEXT 0]1.3.14.3.2.26]\n";
  }
  const ProcessResult reading = BouncyCastle("Dvcs", requests);
  EXPECT_EQ(reading.output, expected) << reading;
}

TEST_F(Dvcs, TheEnvelopePassesOpenSslAndCanBeUpgraded) {
  const Signer server(root);
  const Bytes data = SampleBytes(10241);
  const Bytes sealed = Seal(server, data);
  // With -binary OpenSSL does no line-ending conversion, so the output can be compared byte for
  // byte.
  EXPECT_EQ(OpenSsl({"cms -verify -binary -inform DER -in", sealed, "-CAfile", root.certFile}), data);
  // The path goes from ContentInfo into SignedData, past version and digest algorithms, to the
  // type of the enclosed content.
  EXPECT_EQ(DerNode::Parse(sealed).At({1, 0, 2, 0}), DerNode::Oid(Narrow(kRequestType)));

  HttpServer http;
  // The wide string is a temporary that lives until the end of this statement, long enough for
  // Seal to use its c_str().
  const Bytes upgraded = Seal(server, data, Wide(http.Handle("/tsp", Answering(PeerTsa{NewTsa()}))).c_str());
  const Opened opened = Open(upgraded);
  EXPECT_TRUE(opened.valid() && opened.info.isAdvanced);

  // As a document, it is validated from its own proofs.
  const AnswerInfo answer = Parse(Answer(Ask(2, upgraded)));
  EXPECT_EQ(answer->okInfo->dvStatus->status, ZORV_STATUS_GRANTED);
  EXPECT_THAT(ChainTypesOf(*answer->okInfo->targets[0]),
              testing::Contains(ZORV_DVCS_TOKEN_TIME_STAMP).Times(2));
}

TEST_F(Dvcs, TheEnvelopeReportsItsOwnSignerAndKeepsTheReasons) {
  // A genuine counter-signature says nothing of the content.
  DerNode forged = Attached();
  // Flips one bit after signing, so the signature no longer fits the content. The
  // counter-signature added next covers the signature value, not the content, and so stays
  // genuine; none of the flags may be taken from it.
  ContentOf(forged).content[0] ^= 1;
  AddUnsigned(SignerOf(forged), oid::kCounterSignature, {CounterSignature(SignerOf(forged))});
  const Opened opened = Open(forged.Encode());
  EXPECT_FALSE(opened.info.signatureValid || opened.info.certificateValid || opened.info.isCounterSign);

  // These options do not include -nodetach, so the message carries no content. Opening it still
  // succeeds, with empty content and an invalid signature.
  const Opened detached = Open(Attached("-nosmimecap").Encode());
  EXPECT_TRUE(detached.content.empty());
  EXPECT_FALSE(detached.info.signatureValid);

  Revoke(signer);
  const Opened revoked = Open(Document());
  // The call succeeds, yet the reason for the invalid certificate must remain in the error queue
  // for the caller.
  EXPECT_THAT(TakeErrors(), testing::Contains(16001));
  EXPECT_TRUE(revoked.info.signatureValid && !revoked.info.certificateValid);
}

TEST_F(Dvcs, TheEnvelopeRefusesWhatItCannotMakeOrCheck) {
  DerNode unsignedMessage = Attached();
  // Index -1 is the last element of SignedData, the set of signers. Emptying it leaves a
  // well-formed message that nobody signed.
  DataOf(unsignedMessage)[-1].children.clear();
  const Bytes document = Document();
  EXPECT_EQ(OpeningFailure(unsignedMessage.Encode()), Codes{15004});
  EXPECT_EQ(OpeningFailure(content), Codes{15004});
  EXPECT_THAT(OpeningFailure(OpenSsl({"base64 -in", document})), StartsWithCodes({15004}));
  EXPECT_THAT(OpeningFailure(ByteView(document).first(document.size() - 1)), StartsWithCodes({15004, 10002}));

  const auto failure = [&](DVCSSignParam param) {
    return FailureOf(SignDVCSData, signer.der.data(), SizeOf(signer.der), &param, content.data(),
                     SizeOf(content));
  };
  // The untouched defaults have no content type, which Seal would fill in. The third call below
  // asks for a time stamp without giving an address, and is refused with the same codes.
  EXPECT_THAT(failure(DVCSSignInfo_t), ElementsAre(15003, 1006));
  EXPECT_THAT(failure({kRequestType, nullptr, 2}), ElementsAre(15003, 3004));
  EXPECT_THAT(failure({kRequestType, nullptr, 1, true}), ElementsAre(15003, 1006));
  EXPECT_THAT(failure({kRequestType, nullptr, 1}), StartsWithCodes({15003, 1000}));
}

}  // namespace

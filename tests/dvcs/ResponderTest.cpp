// What the server grants, and what its answers say.
#include <algorithm>

#include "base/Ticks.h"
#include "tests/dvcs/Exchange.h"
#include "tests/support/TimeStamps.h"

using testing::ElementsAre;

namespace {

constexpr wchar_t kPlainSignature[] = L"Тип подписи: Усиленная";
constexpr int32_t kCert = ZORV_DVCS_TOKEN_CERTIFICATE, kStatus = ZORV_DVCS_TOKEN_STATUS;
constexpr int32_t kCrl = ZORV_DVCS_TOKEN_CRL, kOcsp = ZORV_DVCS_TOKEN_OCSP;
constexpr uint8_t kBmpStringTag = 0x1E;

// This needs a receipt with at least one target: a notice has no okInfo to follow.
Texts FirstTexts(const AnswerInfo& answer) {
  return TextsOf(StatusOf(*answer->okInfo->targets[0]));
}

// Only child 1, the data, is replaced. The service stays as it was, so the two can be made to
// disagree.
Bytes WithData(ByteView request, DerNode data) {
  DerNode node = DerNode::Parse(request);
  node[1] = std::move(data);
  return node.Encode();
}

/// Checks that the readers of a request refuse it too.
void ExpectUnreadable(ByteView request, ByteView someAnswer) {
  RequestInfo info;
  // Each of the three readers reports the bad request under a first code of its own: 15011, 15012
  // and 15016.
  EXPECT_EQ(GetDVCSRequestInfo(request.data(), SizeOf(request), oid::kSha1, &info.pointer), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({15011}));
  EXPECT_THAT(FailureOf(GetSubDVCSReq, request.data(), SizeOf(request), 0), StartsWithCodes({15012}));
  EXPECT_THAT(Mismatch(request, someAnswer), StartsWithCodes({15016}));
}

TEST_F(Dvcs, WhatIsNeverGranted) {
  // The edits work on the finished DER and nothing is signed again, so a change to signed bytes
  // leaves a signature that no longer fits.
  const auto edited = [&](auto edit, bool byHash = false) {
    DerNode message = Attached();
    edit(message);
    return Ask(2, message.Encode(), {.byHash = byHash});
  };
  // Child -1 is the last one, the set of SignerInfos. It stays in place but empty, so there is no
  // signature left to fail.
  const auto noSigners = [&](DerNode& message) { DataOf(message)[-1].children.clear(); };
  // One flipped bit is enough: the digest in the signature no longer matches the content.
  const auto alter = [&](DerNode& message) { ContentOf(message).content[0] ^= 1; };
  // A signature does not cover unsigned attributes, so adding a counter-signature leaves the
  // signer's own signature valid.
  const auto counterSign = [&](DerNode& message) {
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {CounterSignature(SignerOf(message))});
  };
  // A counter-signature covers the signature value and not the content, so it is still genuine on
  // the altered document. It must not make up for the signature that fails.
  const auto graft = [&](DerNode& message) {
    alter(message);
    counterSign(message);
  };
  // The signer's own SignerInfo is used as the counter-signature. It signs the document, not the
  // signature value it is attached to, so it cannot verify here.
  const auto badCounterSignature = [&](DerNode& message) {
    DerNode other = SignerOf(message);
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {other});
  };
  // Both values sit in one attribute, the genuine one first. A check that stopped at the first
  // value would grant the document.
  const auto hiddenCounterSignature = [&](DerNode& message) {
    DerNode other = SignerOf(message);
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {CounterSignature(SignerOf(message)), other});
  };
  // An OCTET STRING of one byte stands where the SEQUENCE of a SignerInfo belongs.
  const auto unreadableCounterSignature = [&](DerNode& message) {
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {DerNode::Primitive(0x04, Bytes{1})});
  };
  // Unsigned attributes that do not decode leave out every counter-signature among them.
  const auto spoiltSet = [&](DerNode& message) { AddUnsigned(SignerOf(message), "1.2.3.4", {}); };
  // The fault is one level deeper: the counter-signature on the document is itself genuine, and
  // the bad one hangs on the counter-signer. Both attributes must be added before the last step,
  // which puts a copy of the counter-signer into the message.
  const auto badCounterSignatureInASpoiltSet = [&](DerNode& message) {
    DerNode counterSigner = CounterSignature(SignerOf(message));
    DerNode other = SignerOf(message);
    AddUnsigned(counterSigner, oid::kCounterSignature, {other});
    AddUnsigned(counterSigner, "1.2.3.4", {});
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {counterSigner});
  };
  // The set is filled up to 257 entries with copies of the first signer, so the number is the only
  // thing wrong with it.
  const auto crowd = [&](DerNode& message) {
    DataOf(message)[-1].children.resize(257, DerNode(SignerOf(message)));
  };

  // Two serials go into the root's revocation list: a signer's and an authority's. The certificate
  // below that authority is itself on no list.
  const TestCert revoked = root.Issue(), revokedCa = root.IssueCa(), belowRevokedCa = revokedCa.Issue();
  const TestCert stranger = TestCert::Root().Issue();
  // The authority and its own, empty list are installed so that the chain below it is complete.
  // The revocation of the authority is then the one reason left to reject.
  InstallCert(L"CA", revokedCa.der);
  InstallCrl(revokedCa.Crl());
  InstallCrl(root.Crl({.revoked = {{revoked.serial}, {revokedCa.serial}}, .number = 2, .thisUpdate = -5min}));

  DerNode noImprints = DerNode::Parse(Ask(2, Document(), {.byHash = true}));
  // The copy has to be taken before the imprints are cleared, because the decoy case needs the
  // true imprint intact.
  DerNode decoy = noImprints;
  noImprints.At({1, 1}).children.clear();
  DerNode altered = Attached();
  alter(altered);
  // The signature in a request by hash should have no content. Here the complete altered message
  // takes its place, while the imprint still matches the genuine content.
  decoy.At({1, 0}).content = altered.Encode();
  const Bytes vpkc = Ask(3, signer.der);
  // One valid target, repeated 257 times below, so that the case is refused for the count and not
  // for a bad certificate.
  const DerNode goodTarget = DerNode::Parse(vpkc).At({1, 0});
  DerNode noHash = DerNode::Parse(Ask(4, content, {.hashOid = oid::kSha1}));
  noHash.At({1, 1}).content.clear();
  // An answer repeats the nonce, which would then be no DER.
  DerNode emptyNonce = DerNode::Parse(Ask(1, content));
  // The information holds only the service and the time, so position 1 puts the nonce between
  // them, where the syntax expects it.
  emptyNonce[0].Insert(1, DerNode::Primitive(0x02, Bytes{}));

  // Three outcomes are told apart. A receipt either grants the request or rejects it, when the
  // data could be checked and failed; "notice" is an error without a receipt, followed by its
  // failure number. The controls show that the sources and the edits do not by themselves spoil a
  // request.
  const struct {
    const char* name;
    Bytes request;
    const char* outcome;
  } cases[] = {
      {"control: a good document", Ask(2, Document()), "granted"},
      {"control: a good certificate", vpkc, "granted"},
      {"control: a genuine counter-signature", edited(counterSign), "granted"},
      {"no signers", edited(noSigners), "notice 2"},
      {"no signers, by hash", edited(noSigners, true), "notice 2"},
      {"too many signers", edited(crowd), "notice 2"},
      {"altered content", edited(alter), "rejected"},
      {"altered content, by hash", edited(alter, true), "rejected"},
      {"no content", Ask(2, Attached("-nosmimecap").Encode()), "rejected"},
      {"no imprints", noImprints.Encode(), "rejected"},
      {"decoy content beside the true imprint", decoy.Encode(), "notice 2"},
      {"a grafted counter-signature", edited(graft), "rejected"},
      {"a bad counter-signature", edited(badCounterSignature), "rejected"},
      {"a bad counter-signature behind a good one", edited(hiddenCounterSignature), "notice 2"},
      {"a counter-signature that is no SignerInfo", edited(unreadableCounterSignature), "notice 2"},
      {"unsigned attributes that do not decode", edited(spoiltSet), "notice 2"},
      {"a bad counter-signature among a counter-signer's unsigned attributes that do not decode",
       edited(badCounterSignatureInASpoiltSet), "notice 2"},
      {"one revoked signer of two", Ask(2, DocumentWith(revoked)), "rejected"},
      {"a signer below a revoked authority", Ask(2, DocumentWith(belowRevokedCa)), "rejected"},
      {"an unknown signer", Ask(2, DocumentWith(stranger)), "rejected"},
      {"no authority list", Ask(5, Document()), "rejected"},
      {"a revoked certificate", Ask(3, revoked.der), "rejected"},
      {"a certificate below a revoked authority", Ask(3, belowRevokedCa.der), "rejected"},
      {"an unknown certificate", Ask(3, stranger.der), "rejected"},
      {"no targets", WithTargets(vpkc, {}), "notice 2"},
      {"too many targets", WithTargets(vpkc, std::vector(257, goodTarget)), "notice 2"},
      {"an empty imprint", noHash.Encode(), "notice 2"},
      {"an empty nonce", emptyNonce.Encode(), "notice 5"},
      {"service 9", WithService(Ask(2, Document()), 9), "notice 2"},
      {"a certificate where a document belongs", WithService(vpkc, 2), "notice 2"},
  };
  for (const auto& [name, request, outcome] : cases) EXPECT_EQ(Outcome(Answer(request)), outcome) << name;
}

// A request by hash can hold things that no signature check looks at. If a receipt covered them,
// it would seem to vouch for them, so the server, the merge of partial answers and the comparison
// with a receipt must each refuse such a request.
TEST_F(Dvcs, WhatARequestByHashLeavesUncheckedIsNeverCovered) {
  const Bytes genuine = Ask(2, Document(), {.byHash = true});
  DerNode imprint = DerNode::Parse(genuine).At({1, 1, 0});
  // Sorted as DER sorts a set, which both hashes of the request's data see.
  const auto adding = [&](DerNode other) {
    // Each call starts from the genuine request, so the cases do not add up.
    DerNode request = DerNode::Parse(genuine);
    std::vector<DerNode>& imprints = request.At({1, 1}).children;
    imprints.push_back(std::move(other));
    std::ranges::sort(imprints, {}, &DerNode::Encode);
    return request.Encode();
  };
  // Of other data.
  Bytes elsewhere = content;
  // One more byte makes this different data, whose imprints say nothing about the signed content.
  elsewhere.push_back(0);
  DerNode unused = Sequence(
      {Sequence({DerNode::Oid(oid::kSha1)}), DerNode::Primitive(kOctetsTag, PeerHash(elsewhere, "-sha1"))});
  // After the genuine imprint, where the verifier no longer looks.
  DerNode second = imprint;
  // The copy starts equal to the genuine digest, so the loop runs at least once. It hashes the
  // data with a last byte of 0, 1, 2 and so on until a digest is greater than the genuine one. The
  // digests have the same length, so the second imprint is then sorted behind the first.
  for (; second[1].content <= imprint[1].content; ++elsewhere.back()) second[1].content = PeerHash(elsewhere);
  DerNode decoy = DerNode::Parse(genuine), altered = Attached();
  ContentOf(altered).content[0] ^= 1;
  decoy.At({1, 0}).content = altered.Encode();

  const struct {
    const char* name;
    Bytes request;
    bool granted;
  } cases[] = {{"the genuine request", genuine, true},
               {"an imprint under an algorithm no signer uses", adding(unused), false},
               {"a second imprint under the signer's algorithm", adding(second), false},
               {"other content inside the signature", decoy.Encode(), false}};
  // Each refused case adds its notice, and another implementation reads them all in one run at the
  // end, giving three lines.
  Command notices{"answers"};
  for (const auto& [name, request, granted] : cases) {
    SCOPED_TRACE(name);
    const Bytes answer = Answer(request);
    EXPECT_EQ(Outcome(answer), granted ? "granted" : "notice 2");
    // A part keeps only the imprints of its signer's algorithm, and may be granted.
    EXPECT_EQ(Outcome(Merge(request, {Answer(Part(request, 0))})), granted ? "granted" : "notice 2");
    if (!granted) notices.emplace_back(answer);
    // A receipt over the whole request, as a server that took it would have made it.
    DerNode receipt = DerNode::Parse(Answer(genuine));
    // With the digest recomputed over this request's own data, the imprint in the receipt matches.
    // A mismatch can then come only from the look at the data itself, and the genuine request
    // shows that the recomputed digest is accepted.
    receipt.At({1, 1}).content = PeerHash(Sequence(DerNode::Parse(request)[1].children).Encode());
    const Codes mismatch = granted ? Codes{} : Codes{15016, 15017};
    EXPECT_EQ(Mismatch(request, receipt.Encode()), mismatch);
  }
  const ProcessResult reading = BouncyCastle("Dvcs", notices);
  EXPECT_EQ(reading.output, "notice 2 20\nnotice 2 20\nnotice 2 20\n") << reading;
}

TEST_F(Dvcs, DataThatDoesNotFitItsServiceIsNeverRead) {
  const Bytes message = Ask(2, Document()), certs = Ask(3, signer.der);
  const Bytes imprint = Ask(4, content, {.hashOid = oid::kSha1}),
              byHash = Ask(2, Document(), {.byHash = true});
  const Bytes granted = Answer(message);
  // This target carries tag [2] where a certificate is expected. It stands behind a good one, so
  // the server has to look past the first target.
  const DerNode statusTarget = DerNode::Parse(FromHex("3005 A203 020100"));
  std::vector<Bytes> requests{WithTargets(certs, {DerNode::Parse(certs).At({1, 0}), statusTarget})};
  // Each kind of data is paired with services that must not accept it. A whole message, for
  // example, is tried with all of these but not with 1, 2 and 5, which take one; an imprint is
  // left out only for 4, and certificates only for 3.
  const std::pair<Bytes, Bytes> misfits[] = {
      {message, {0, 3, 4, 6, 9, 0xFF}}, {imprint, {1, 2, 3, 5}}, {certs, {1, 2, 4, 5}}, {byHash, {1, 3, 4}}};
  for (const auto& [request, services] : misfits) {
    for (const uint8_t service : services) requests.push_back(WithService(request, service));
  }
  for (const Bytes& request : requests) {
    SCOPED_TRACE(&request - requests.data());
    EXPECT_EQ(Outcome(Answer(request)), "notice 2");
    // Merging must come to the same refusal, even when it is handed a granted answer.
    EXPECT_EQ(Outcome(Merge(request, {granted})), "notice 2");
    ExpectUnreadable(request, granted);
  }
}

TEST_F(Dvcs, NoPrefixOfAMessageParses) {
  // The content is only 8 bytes because each prefix goes through several calls. The user name
  // makes the message one that DeleteDVCReqUserInfo has something to do with.
  const Bytes request = Ask(1, SampleBytes(8), {.userName = L"U"});
  const Bytes answer = Answer(request);
  // The loop ends one byte before the full length, so each input is a true prefix: a request of n
  // bytes gives n - 1 of them.
  for (size_t size = 1; size < request.size(); ++size) {
    SCOPED_TRACE(size);
    const ByteView prefix = ByteView(request).first(size);
    EXPECT_EQ(Outcome(Answer(prefix)), "notice 5");
    EXPECT_THAT(FailureOf(DeleteDVCReqUserInfo, prefix.data(), SizeOf(prefix)), StartsWithCodes({15018}));
    ExpectUnreadable(prefix, answer);
  }
  for (uint32_t size = 1; size < answer.size(); ++size) {
    AnswerInfo info;
    EXPECT_EQ(ParseDVCResponse(answer.data(), size, &info.pointer), 0);
    EXPECT_THAT(TakeErrors(), ElementsAre(15005, 14001));
  }
}

TEST_F(Dvcs, ASignaturesVerdictComesWithItsTextsAndEvidence) {
  const Signer author(root);
  const Bytes document = Sign(author, content, ZORV_SIGN_IN_MEMORY, L"Approved");
  DVCSDataInfo data = InBuffer(document);
  // The data is still read from the buffer. The path serves as the requester's name for it, and
  // comes back as the first text of the verdict.
  data.path = L"договор.p7s";
  const AnswerInfo answer = Parse(Answer(Ask(2, data), L"Сервер"));
  ASSERT_EQ(answer->okInfo->targetCount, 1u);
  const DVCSTargetInfoStruct& target = *answer->okInfo->targets[0];
  EXPECT_EQ(CertificateOf(*target.target), author.der);
  EXPECT_THAT(FirstTexts(answer),
              ElementsAre(L"Идентификатор проверяемых данных: договор.p7s", kPlainSignature, L"Сервер"));
  EXPECT_EQ(StatusOf(target).failInfo, ZORV_NO_FAIL_INFO);
  // The status comes first, then certificates up to the root, then the revocation list. Index 2
  // below is therefore the root.
  ASSERT_THAT(ChainTypesOf(target), ElementsAre(kStatus, kCert, kCert, kCrl));
  EXPECT_EQ(CertificateOf(*target.chain[2]), root.der);
  EXPECT_STREQ(target.comment, L"Approved");
  ASSERT_NE(target.checkTime, nullptr);
  // The time of the check is the one stated in the signature, as the library's own verification
  // reports it.
  EXPECT_EQ(*target.checkTime, Verify(document).Signer().time);

  // The same document is asked about again without a path and without a server text, so the plain
  // text now comes first and the reasons follow it.
  Revoke(author);
  const AnswerInfo rejection = Parse(Answer(Ask(2, document)));
  EXPECT_EQ(StatusOf(*rejection->okInfo->targets[0]).failInfo, 1);
  EXPECT_THAT(FirstTexts(rejection),
              ElementsAre(kPlainSignature, L"Действительность сертификата ключа подписи неподтверждена.",
                          GetZorvTreskErrorString(16001)));

  const AnswerInfo nameless = Parse(Answer(Ask(2, Attached("-nodetach -nocerts").Encode())));
  const DVCSCertEtcTokenStruct& token = *nameless->okInfo->targets[0]->target;
  // This must stop the test when the type differs: the cast below is right only for a status.
  // Without a certificate to name the signer, the target is a status whose text gives the reason.
  ASSERT_EQ(token.type, kStatus);
  EXPECT_THAT(
      TextsOf(*static_cast<const PKIStatusInfoStruct*>(token.info)),
      testing::Contains(L"Подпись математически некорректна, либо проверка корректности невозможна."));
}

TEST_F(Dvcs, SignersMustBeQualifiedWhenThatIsRequired) {
  // The document's content serves as the source, and it is no list of authorities, so the signer
  // cannot be found qualified. The signature itself is good, which leaves this as the reason for
  // the rejection.
  Bytes noList = content;
  const QualifiedTlsInfo source{noList.data(), SizeOf(noList), nullptr};
  MustSucceed(SetQualifiedParam(&source, 1));
  const Bytes answer = Answer(Ask(2, Document()));
  EXPECT_EQ(Outcome(answer), "rejected");
  EXPECT_THAT(FirstTexts(Parse(answer)).at(1),
              testing::StartsWith(L"Сертификат ключа подписи не квалифицированный"));
}

TEST_F(Dvcs, OnlyListedSignersHaveAuthority) {
  SignUnderAuthority();
  const Bytes document = Document();
  // An entry is the issuer's name and then serial numbers, separated by "#". Letter case does not
  // matter in either, several serials may follow, and a trailing "#" does no harm. The serial
  // counts as written: "#FF" does not admit 00FF. The name has to be complete, and a name without
  // serials admits nobody.
  const std::pair<const wchar_t*, bool> lists[] = {{L"CN=Authority, C=RU#01ab#00ff", true},
                                                   {L"CN=authority, C=RU#00FF#", true},
                                                   {L"CN=Authority, C=RU#FF", false},
                                                   {L"CN=Authority#00FF", false},
                                                   {L"CN=Authority, C=RU", false},
                                                   {L"#00FF", false},
                                                   {L"", false}};
  for (const auto& [list, admitted] : lists) {
    SCOPED_TRACE(Narrow(list));
    const Bytes answer = Answer(Ask(5, document, {.authorityInfo = list}));
    EXPECT_EQ(Outcome(answer), admitted ? "granted" : "rejected");
    const Texts passed{kPlainSignature, L"Проверка полномочий подписанта успешно пройдена"};
    const Texts failed{kPlainSignature, L"Проверка полномочий подписанта не пройдена", L""};
    EXPECT_EQ(FirstTexts(Parse(answer)), admitted ? passed : failed);
    // Whatever the list says, the receipt's requester comes down to a single name.
    DerNode requester = DerNode::Parse(answer).At({0, 2});
    ASSERT_EQ(requester.children.size(), 1u);
    EXPECT_EQ(AsText(requester.At({0, 1, 0}).content), "Korvane PrivChecker");
  }
}

// With two lists, one could admit the signer while a reader is shown the other, so the server
// refuses to choose.
TEST_F(Dvcs, TwoAuthorityListsAreNoList) {
  SignUnderAuthority();
  const Bytes document = Document();
  // The server reads the last list, which does not admit the signer; the first one does.
  DerNode request = DerNode::Parse(Ask(5, document, {.authorityInfo = L"CN=Authority, C=RU#00FF"}));
  // The second list is taken from the requester of another request and appended behind the first.
  request.At({0, 2}).children.push_back(
      DerNode::Parse(Ask(5, document, {.authorityInfo = L"CN=Authority, C=RU#01"})).At({0, 2, 0}));
  EXPECT_STREQ(ReadRequest(request.Encode())->authorityInfo, L"CN=Authority, C=RU#01");
  EXPECT_EQ(Outcome(Answer(request.Encode())), "notice 2");
  // Swapping them puts the admitting list last, where the server would read it. The request is
  // still refused, so the refusal does not depend on the order.
  std::swap(request.At({0, 2})[0], request.At({0, 2})[1]);
  EXPECT_EQ(Outcome(Answer(request.Encode())), "notice 2");
}

TEST_F(Dvcs, ACertificatesVerdictComesWithItsTextsAndEvidence) {
  HttpServer http;
  // The address goes into the certificates as they are issued, so the server has to be running
  // before them.
  const std::string access = "authorityInfoAccess=OCSP;URI:" + http.Url("/ocsp") + "\n";
  const auto withResponder = [&] { return root.Issue({.extensions = kUserProfile + access}); };
  const TestCert good = withResponder(), revoked = withResponder(), unknown = withResponder();
  const TestCert revokedCa = root.IssueCa({.extensions = kCaProfile + access}), silentCa = root.IssueCa();
  // The responder has a certificate of its own and knows one good and two revoked serials. The one
  // called unknown is on neither list, so only the revocation list installed below can condemn it.
  http.Handle("/ocsp", Answering(PeerOcsp{root,
                                          root.Issue({.extensions = kOcspProfile}),
                                          {good.serial},
                                          {{revoked.serial}, {revokedCa.serial}}}));
  InstallCert(L"CA", revokedCa.der);
  InstallCert(L"CA", silentCa.der);
  // The revoked authority gets a list and the silent one does not. Below the silent authority
  // nothing can be learnt about a certificate, which is failure 17 and not a revocation.
  InstallCrl(revokedCa.Crl());
  Revoke(unknown);

  const struct {
    TestCert cert;
    Texts reasons;
    // The order is the status, the certificates, the revocation lists, then OCSP. The certificate
    // asked about is the target and is not repeated: the root has none here, one issued by the
    // root has one, and one below an authority has two.
    std::vector<int32_t> chain;
    int32_t failInfo = ZORV_NO_FAIL_INFO;
  } cases[] = {
      {root, {}, {kStatus}},
      {good, {}, {kStatus, kCert, kOcsp}},
      {revoked, {L"Сертификат отозван по OCSP."}, {kStatus, kCert, kOcsp}},
      {unknown, {L"Сертификат отозван по CRL."}, {kStatus, kCert, kCrl, kOcsp}},
      {revokedCa.Issue(), {L"Сертификат отозван по OCSP."}, {kStatus, kCert, kCert, kCrl, kOcsp}},
      {silentCa.Issue(),
       {L"Информация об отзыве сертификата недоступна."},
       {kStatus, kCert, kCert, kCrl},
       17},
      {root.Issue({.notBefore = -48h, .notAfter = -24h}), {GetZorvTreskErrorString(16000)}, {kStatus, kCert}},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    const AnswerInfo answer = Parse(Answer(Ask(3, expected.cert.der)));
    const DVCSTargetInfoStruct& target = *answer->okInfo->targets[0];
    // The receipt's overall status follows from the reasons: 0 when there are none and 2
    // otherwise.
    EXPECT_EQ(answer->okInfo->dvStatus->status, expected.reasons.empty() ? 0 : 2);
    EXPECT_EQ(CertificateOf(*target.target), expected.cert.der);
    EXPECT_EQ(FirstTexts(answer), expected.reasons);
    EXPECT_EQ(StatusOf(target).failInfo, expected.failInfo);
    EXPECT_EQ(ChainTypesOf(target), expected.chain);
  }

  // The same evidence serves a signature: when the signer's certificate names a responder, OCSP
  // takes the place that the revocation list had in the chain. Its info must be set, which means
  // the response could be read back.
  signer = good;
  const AnswerInfo signature = Parse(Answer(Ask(2, Document())));
  ASSERT_THAT(ChainTypesOf(*signature->okInfo->targets[0]), ElementsAre(kStatus, kCert, kCert, kOcsp));
  EXPECT_NE(signature->okInfo->targets[0]->chain[3]->info, nullptr);
}

TEST_F(Dvcs, TheTimeStampCoversTheImprintUnderItsOwnAlgorithm) {
  HttpServer http;
  const std::wstring tsp = Wide(http.Handle("/tsp", Answering(PeerTsa{NewTsa()})));
  for (const int32_t service : {ZORV_DVCS_CPD, ZORV_DVCS_CCPD}) {
    // Both services are asked with SHA-256. The first one sends the data and the server hashes it
    // with its own algorithm; the second sends an imprint, which the receipt repeats under the
    // requester's algorithm.
    const Bytes answer = Answer(Ask(service, content, {.hashOid = oid::kSha256}), nullptr, tsp.c_str());
    const AnswerInfo info = Parse(answer);
    ASSERT_EQ(info->okInfo->responseTime->type, ZORV_DVCS_TIME_STAMP);
    EXPECT_TRUE(info->okInfo->responseTime->token->signatureValid);
    EXPECT_STREQ(info->okInfo->imprint->hashOid, service == ZORV_DVCS_CPD ? oid::kGostR3411 : oid::kSha256);
    // Child 3 of the answer is the token itself, so -token_in is needed. openssl hashes the
    // content with the algorithm named in the token, which proves that the stamp covers the
    // content whichever algorithm was used.
    OpenSsl({"ts -verify -token_in -in", DerNode::Parse(answer)[3].Encode(), "-data", content, "-CAfile",
             root.certFile});
  }
  // When the time-stamp service cannot be reached the answer is still made, with the server's own
  // time in place of a stamp.
  http.Stop();
  EXPECT_EQ(Parse(Answer(Ask(1, content), nullptr, tsp.c_str()))->okInfo->responseTime->type,
            ZORV_DVCS_GEN_TIME);
}

TEST_F(Dvcs, ATimeStampOfATimeYetToComeIsNotPassedOn) {
  const Signer tsa(root, {.cert = {.extensions = kTsaProfile}});
  // The authority, its key and its certificate are the same in both cases and only the stated time
  // differs: now, or 24 * 3600 = 86400 seconds ahead. A stamp from the future is dropped and the
  // server's own time is given.
  for (const auto& [ahead, type] : {std::pair(0, ZORV_DVCS_TIME_STAMP), {24 * 3600, ZORV_DVCS_GEN_TIME}}) {
    HttpServer http;
    const std::wstring tsp =
        Wide(http.Handle("/tsp", Answering([&tsa, ahead = ahead](ByteView request) {
                           return OwnTsaResponse(tsa, request, FromUnixSeconds(time(nullptr) + ahead));
                         })));
    EXPECT_EQ(Parse(Answer(Ask(1, content), nullptr, tsp.c_str()))->okInfo->responseTime->type, type)
        << ahead;
  }
}

TEST_F(Dvcs, ThePasswordIsNeverEchoed) {
  DerNode node = DerNode::Parse(Ask(2, Document(), {.userName = L"requester", .password = L"secret"}));
  // The requester's names become password, user name, password. Leaving out one fixed position, or
  // only the first match, would let the other copy through.
  node.At({0, 2}).Insert(0, node.At({0, 2, 1}));
  const Bytes request = node.Encode();
  const Bytes answer = Answer(request);
  // Merging builds its answer from the request too, so it is held to the same rule. The user name
  // must still be there, which shows that the requester was not simply dropped.
  for (const Bytes& echo : {answer, Merge(request, {answer})}) {
    EXPECT_TRUE(Contains(echo, "requester"));
    EXPECT_FALSE(Contains(echo, "secret"));
  }
}

TEST_F(Dvcs, FailuresOfTheServerEndInANoticeOrInNoAnswer) {
  const Bytes request = Ask(1, content);
  // No serial number is given here, and the algorithm is left to the caller. The first use below
  // shows that a receipt without a serial gets the single byte 0.
  const auto answer = [&](const wchar_t* hashOid) {
    return Parse(
        Made(CreateDVCSResponse, request.data(), SizeOf(request), nullptr, 0, L"Сервер", hashOid, nullptr));
  };
  const AnswerInfo unnumbered = answer(kGostHash);
  EXPECT_EQ(ToBytes({unnumbered->okInfo->serial, unnumbered->okInfo->serialLen}), Bytes{0});

  // An algorithm that the server cannot compute still yields a notice: the server's own text
  // first, then the internal error, under failure 25.
  const AnswerInfo unhashed = answer(L"1.2.3.4");
  EXPECT_EQ(unhashed->errorInfo->status->failInfo, 25);
  EXPECT_THAT(TextsOf(*unhashed->errorInfo->status),
              ElementsAre(L"Сервер", L"Внутренняя ошибка сервера. Ошибка хэширования данных."));
  EXPECT_THAT(TextsOf(*Parse(Answer(content))->errorInfo->status),
              ElementsAre(L"Ошибка декодирования запроса", GetZorvTreskErrorString(14001)));

  // The data is an OCTET STRING, as service 2 requires, but what it holds is no signature.
  const Bytes unsignedDocument = WithData(Ask(2, Document()), DerNode::Primitive(kOctetsTag, content));
  const auto failure = [&](const wchar_t* hashOid) {
    return FailureOf(CreateDVCSResponse, unsignedDocument.data(), SizeOf(unsignedDocument), nullptr, 0,
                     nullptr, hashOid, nullptr);
  };
  // Here the caller gets codes and no answer at all. Without an algorithm, 1006 is added for the
  // bad argument.
  EXPECT_EQ(failure(kGostHash), Codes{15006});
  EXPECT_THAT(failure(nullptr), ElementsAre(15006, 1006));
}

TEST_F(Dvcs, AReceiptStatesTheCommentAsWrittenOrNotAtAll) {
  const Signer author(root);
  // An IA5String holds none of the last three: a receipt with "??????", "a-b" or code page 1252 would put
  // words in the signer's mouth.
  for (const wchar_t* comment : {L"Approved: 1+1=2 ~_~", L"Привет", L"a\u2212b", L"café €"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(comment)));
    const Bytes document = Sign(author, content, ZORV_SIGN_IN_MEMORY, comment);
    const AnswerInfo answer = Parse(Answer(Ask(2, document)));
    ASSERT_EQ(answer->okInfo->targetCount, 1u);
    const wchar_t* copied = answer->okInfo->targets[0]->comment;
    // Of the four comments only the ASCII one begins with a capital Latin A. The others must come
    // back as null, not as a shortened or replaced text.
    if (comment[0] == L'A') {
      EXPECT_STREQ(copied, comment);
    } else {
      EXPECT_EQ(copied, nullptr);
    }
  }
}

TEST_F(Dvcs, TheRequestersNameForTheDataIsRepeatedExactlyOrNotAtAll) {
  const Bytes document = Document();
  DVCSDataInfo data = InBuffer(document);
  data.path = L"x";
  DerNode request = DerNode::Parse(Ask(2, data));
  // A reference into the request, so each assignment in the loop changes what the next Encode
  // writes.
  DerNode& location = request.WithOid(oid::kDvcsDataLocation)[1][0];
  // A BMPString "ab", then "a", an unpaired surrogate, "b": UTF-8 would lose the surrogate and say "ab". The
  // text is the requester's, so the answer is still made.
  for (const auto& [units, texts] :
       {std::pair{"00610062", Texts{L"Идентификатор проверяемых данных: ab"}}, {"0061D8000062", Texts{}}}) {
    location = DerNode::Primitive(kBmpStringTag, FromHex(units));
    // The name, where it can be repeated, comes before the plain text. The second case expects the
    // plain text alone: the name is left out and the signature is still judged.
    Texts expected = texts;
    expected.push_back(kPlainSignature);
    EXPECT_EQ(FirstTexts(Parse(Answer(request.Encode()))), expected) << units;
  }
}

TEST_F(Dvcs, AnExtraTextThatIsNoTextFailsTheAnswer) {
  // As UTF-8 it would lose its surrogate and say "ab". Every service fails, also those that would not write
  // it.
  for (const Bytes& request : {Ask(1, content), Ask(2, Document()), Ask(3, signer.der)}) {
    // The literal is in two parts because a hexadecimal escape takes in each hex digit after it:
    // written together, the "b" would become part of the number.
    EXPECT_EQ(FailureOf(CreateDVCSResponse, request.data(), SizeOf(request), kSerial, SizeOf(kSerial),
                        L"a\xD800"
                        L"b",
                        kGostHash, nullptr),
              (Codes{15006, 1006}));
  }
}

TEST_F(Dvcs, ItemsThatCannotBeReadAreReportedEmpty) {
  DerNode answer = DerNode::Parse(Answer(Ask(3, signer.der)));
  // Each extension has a DER NULL as its value, which is neither a comment nor a time, so even the
  // known types cannot be read.
  const auto extension = [](const char* type) {
    return Sequence({DerNode::Oid(type), DerNode::Primitive(kOctetsTag, FromHex("0500"))});
  };
  // The OCSP response has an error status and no response inside; the other is a bare status of
  // one certificate. Neither is evidence that can be reported.
  const DerNode refusedOcsp = DerNode::Parse(FromHex("A703 0A0103")),
                goodStatus = DerNode::Parse(FromHex("A502 8000"));
  // The content info names a type, but its content is a NULL and not a time-stamp token.
  const DerNode noStamp = DerNode::Parse(FromHex("A309 3007 06012A A002 0500"));
  // Three extensions and three tokens alternate in the chain of the first target. The extensions
  // are no chain items, so six entries must come out as three.
  answer.At({-1, 0, 1}).children = {extension(oid::kComment),     refusedOcsp,
                                    extension(oid::kSigningTime), goodStatus,
                                    extension("1.2.3"),           noStamp};
  const AnswerInfo info = Parse(answer.Encode());
  const DVCSTargetInfoStruct& target = *info->okInfo->targets[0];
  ASSERT_THAT(ChainTypesOf(target), ElementsAre(kOcsp, 6, ZORV_DVCS_TOKEN_TIME_STAMP));
  // An item that cannot be read keeps its type and its place but has a null info, so a caller must
  // test the pointer before using it.
  EXPECT_FALSE(target.comment || target.checkTime || target.chain[0]->info || target.chain[1]->info ||
               target.chain[2]->info);
}

TEST(DvcsNotice, CarriesWhatItIsGiven) {
  const Bytes notice = Made(CreateDVCSErrorNotice, 2, L"F", L"E", L"id");
  // The texts are written in reverse: 0C0145 is the "E" given second, 0C0146 the "F" given first.
  // In 03020520 five bits are unused and 0x20 sets bit 2, counted from the top, which is the
  // failure number 2. The end, 13026964, is the transaction "id" as a PrintableString.
  EXPECT_EQ(notice, FromHex("A026 300F 020102 3006 0C0145 0C0146 03020520"
                            "A013 060B 2A85030215010102010302 A004 13026964"));
  const AnswerInfo info = Parse(notice);
  EXPECT_EQ(info->okInfo, nullptr);
  EXPECT_STREQ(info->errorInfo->transactionId, L"id");

  // Numbers from 0 to 26 are written as given, tested here at both ends. Anything outside becomes
  // 25, so a bad number does not prevent the notice.
  for (const auto& [given, written] : {std::pair{0, 0}, {26, 26}, {27, 25}, {-1, 25}, {INT32_MAX, 25}})
    EXPECT_EQ(Outcome(Made(CreateDVCSErrorNotice, given, nullptr, nullptr, nullptr)),
              "notice " + std::to_string(written));
}

TEST(DvcsNotice, WritesItsTextsAsGivenOrFails) {
  // PrintableString holds letters, digits and " '()+,-./:=?" only.
  const wchar_t* printable = L"AZaz09 '()+,-./:=?";
  const AnswerInfo info = Parse(Made(CreateDVCSErrorNotice, 2, nullptr, nullptr, printable));
  EXPECT_STREQ(info->errorInfo->transactionId, printable);
  // Cyrillic, then ASCII signs that PrintableString leaves out, then an accented letter. Each one
  // fails the notice; nothing is replaced or dropped to make it fit.
  for (const wchar_t* transaction : {L"Заявка-1", L"id_1@x*", L"caf\u00E9"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(transaction)));
    EXPECT_EQ(FailureOf(CreateDVCSErrorNotice, 2, nullptr, nullptr, transaction), (Codes{15006, 1006}));
  }
  // Status texts are UTF-8, which loses an unpaired surrogate: "a", U+D800, "b" would be issued as "ab".
  EXPECT_EQ(FailureOf(CreateDVCSErrorNotice, 2,
                      L"a\xD800"
                      L"b",
                      nullptr, nullptr),
            (Codes{15006, 1006}));
  // A low surrogate alone, in the second text this time: both texts and both halves of a pair are
  // checked.
  EXPECT_EQ(FailureOf(CreateDVCSErrorNotice, 2, nullptr,
                      L"a\xDC00"
                      L"b",
                      nullptr),
            (Codes{15006, 1006}));
  // With a 32-bit wchar_t a value above U+10FFFF can be written, and it is no character either.
  EXPECT_EQ(FailureOf(CreateDVCSErrorNotice, 2, L"a\x110000", nullptr, nullptr), (Codes{15006, 1006}));
}

}  // namespace

// Genuine messages in every form, and the life of a verification.
#include "base/Ticks.h"
#include "tests/messages/VerifyingFixture.h"
#include "tests/support/Chunks.h"

namespace {

using Verifying = VerifyingFixture;
using VerifyingForms = VerifyingEachKey;
// A TEST_P body runs only for a suite that is instantiated. The forms are tried with each key
// supplied here, while the TEST_F tests run once.
INSTANTIATE_WITH_BOTH_KEYS(VerifyingForms);

void ExpectValidHoweverCut(const Bytes& message, const Bytes& content, bool attached) {
  // Detached content has to be handed over beside the message; for an attached form nothing is
  // passed, so the content must come out of the message itself.
  const auto apart = attached ? std::nullopt : std::optional<ByteView>(content);
  // 0 stands for a single call without streaming. Chunks of 1 and 7 octets split tags, lengths and
  // values at awkward places, so the parser must keep its state between calls.
  for (const size_t chunk : {0, 1, 7, 10240}) {
    const Verification outcome = chunk ? VerifyStreamed(chunk, message, apart) : Verify(message, apart);
    EXPECT_TRUE(outcome.AllValid()) << "chunks of " << chunk << ": " << outcome;
    // For a detached signature no content is returned, since the caller already has it.
    EXPECT_EQ(outcome.content, attached ? content : Bytes());
  }
}

// By default the chunk is also the last one, so a plain call ends the message.
int Update(ByteView chunk, bool last = true) {
  return CryptMsgVerifyUpdate(chunk.data(), chunk.size(), last);
}

TEST_P(VerifyingForms, AcceptsWhatOpenSslSigns) {
  for (const char* form :
       {"-nodetach", "-nodetach -stream", "-nodetach -cades", "-nodetach -noattr",
        "-nodetach -econtent_type 1.2.840.113549.1.7.2", "-nosmimecap", "-cades", "-noattr"}) {
    SCOPED_TRACE(form);
    // Whether the form is attached is read from the start of its text, so a new attached form must
    // begin with -nodetach. The form whose content type is SignedData holds the same sample
    // content, which must be taken as plain octets.
    ExpectValidHoweverCut(PeerSigned(signer, content, form), content,
                          std::string_view(form).starts_with("-nodetach"));
  }
}

TEST_P(VerifyingForms, AcceptsContentInManySegments) {
  const Bytes large = SampleBytes(50000);
  // The content alone fills more than four chunks, 50000 / 10240 = 4.88, so segments and chunks
  // end at different places and the pieces must be joined without loss.
  const Verification outcome = VerifyStreamed(10240, PeerSigned(signer, large, "-nodetach -stream"));
  EXPECT_TRUE(outcome.AllValid()) << outcome;
  EXPECT_EQ(outcome.content, large);
}

// With RSA: the GOST engine's digest of empty input is not the standard's.
TEST_F(Verifying, AcceptsEmptyContent) {
  signer = root.Issue({.key = KeyKind::Rsa});
  ExpectValidHoweverCut(PeerSigned(signer, {}, "-nodetach"), {}, true);
  // Without signed attributes the signature is made directly over the digest of no octets, so the
  // digest must be finished even though no content arrives.
  ExpectValidHoweverCut(PeerSigned(signer, {}, "-noattr"), {}, false);
}

TEST_F(Verifying, AcceptsBouncyCastlesAttachedForm) {
  const std::string full = ScratchPath(), empty = ScratchPath();
  const ProcessResult result =
      BouncyCastle("SignAttached", {signer.der, signer.keyFile, content, full, Bytes(), empty});
  ASSERT_TRUE(result.ok()) << result;
  ExpectValidHoweverCut(ReadFile(full), content, true);
  ExpectValidHoweverCut(ReadFile(empty), {}, true);
}

// Files from other signers may be padded with zeros.
TEST_P(VerifyingForms, IgnoresWhatFollowsADetachedSignatureOfItsOwn) {
  Bytes padded = PeerSigned(signer, content, "-nosmimecap");
  // The added 700 octets are zeros. OpenSSL is asked first, to show that such a file is acceptable
  // elsewhere too.
  padded.resize(padded.size() + 700);
  EXPECT_EQ(
      OpenSsl({"cms -verify -binary -inform DER -CAfile", root.certFile, "-in", padded, "-content", content}),
      content);
  EXPECT_TRUE(Verify(padded, content).AllValid());
  Append(padded, AsBytes("more"));
  EXPECT_TRUE(Verify(padded, content).AllValid());
  // Ignoring what follows the signature must not loosen the check of the content: a shortened one
  // still fails.
  EXPECT_FALSE(Verify(padded, ByteView(content).first(299)).AnySignerValid());
  // A stream cannot tell where content that follows in the same chunk would begin.
  EXPECT_EQ(VerifyStreamed(padded.size(), padded, content).codes, (Codes{10001, 14001}));
}

TEST_F(Verifying, DescribesTheSigner) {
  const int64_t before = time(nullptr);
  DerNode message = Attached();
  const SignerResult result = VerifyNode(message).Signer();
  EXPECT_EQ(result.cert, signer.der);
  EXPECT_EQ(result.signatureValue, SignatureOf(SignerOf(message)));
  // The signing time has whole seconds, so the bound taken before signing holds, and one second is
  // allowed at the end for a clock that moves on.
  EXPECT_THAT(ToUnixSeconds(result.time),
              testing::AllOf(testing::Ge(before), testing::Le(time(nullptr) + 1)));
  EXPECT_FALSE(result.timeFromTimeStamp || result.isAdvanced || result.comment);

  OutRecord<CertificateExtendedInfo, FreeCertExtInfo> cert;
  MustSucceed(GetCertificateExtendedInfo(signer.der.data(), signer.der.size(), &cert.pointer));
  // This signature has no time stamp and is not of an advanced form, and its deathTime is the end
  // of the signer's certificate.
  EXPECT_EQ(result.deathTime, cert->notAfter);
}

TEST_F(Verifying, ReadsCommentsOfFourAndOfTwoOctetsPerCharacter) {
  // Both texts carry the same tag, so the width of a character must be found from the octets. The
  // first has 16 octets and the second 8, and both give four characters: 041f, 0440, 0061 and
  // 0062.
  for (const char* octets : {"0000041f 00000440 00000061 00000062", "041f 0440 0061 0062"}) {
    DerNode message = Attached();
    const DerNode text = DerNode::Primitive(0x1E, FromHex(octets));
    SignerOf(message).Child(kSignedAttrs).Insert(0, AttributeNode(oid::kComment, text));
    // The comment is a signed attribute, so adding it spoils the signature until it is made again.
    SignAgain(SignerOf(message));
    const SignerResult result = VerifyNode(message).Signer();
    EXPECT_TRUE(result.valid());
    EXPECT_EQ(result.comment, L"Прab");
  }
}

TEST_F(Verifying, JudgesEachSignerWithItsOwnDigest) {
  const TestCert rsa = root.Issue({.key = KeyKind::Rsa});
  DerNode message = DerNode::Parse(
      OpenSsl({"cms -sign -binary -nodetach -outform DER -in", content, "-signer", signer.certFile, "-inkey",
               signer.keyFile, "-signer", rsa.certFile, "-inkey", rsa.keyFile}));
  // An unknown digest algorithm at the front of the list must neither fail the message nor shift
  // which digest goes with which signer.
  DataOf(message)[1].Insert(0, Sequence({DerNode::Oid("1.2.3.4")}));
  EXPECT_TRUE(VerifyNode(message).AllValid());

  // One changed bit breaks the first signer, and the second must stay valid: the outcomes are
  // independent.
  SignatureOf(SignerOf(message))[5] ^= 1;
  const Verification outcome = VerifyNode(message);
  EXPECT_FALSE(outcome.Signer(0).signatureValid);
  EXPECT_TRUE(outcome.Signer(1).valid());

  // With just the unknown algorithm listed, neither signer's digest is announced, and the whole
  // verification fails instead of a single signer.
  DataOf(message)[1].children = {Sequence({DerNode::Oid("1.2.3.4")})};
  EXPECT_THAT(VerifyNode(message).codes, StartsWithCodes({10005, 10001, 10008}));
}

// DSA is checked only with SHA-1 and a q of 160 bits. OpenSSL makes and verifies the others: each is a
// signature that cannot be checked here, never a forged one, and its neighbour stays valid.
TEST_F(Verifying, ReportsADsaSignatureThatItCannotCheckAsUnsupported) {
  // The key is generated from parameters of the wanted sizes and handed over as a file, because
  // the kind alone does not state them.
  const auto dsaSigner = [&](const std::string& pbits, const std::string& qbits) {
    const Bytes parameters = OpenSsl(
        {"genpkey -genparam -algorithm DSA -pkeyopt", "pbits:" + pbits, "-pkeyopt", "qbits:" + qbits});
    return root.Issue(
        {.key = KeyKind::Dsa, .keyFile = ScratchFile(OpenSsl({"genpkey -paramfile", parameters}))});
  };
  const TestCert q160 = dsaSigner("1024", "160"), q224 = dsaSigner("2048", "224"),
                 q256 = dsaSigner("2048", "256"), large = dsaSigner("3072", "256");
  const struct {
    const char* name;
    const TestCert& owner;
    std::string digest;
    Codes codes;  ///< Empty for a valid signer.
  } cases[] = {
      {"1024/160 with SHA-1", q160, "sha1", {}},          {"1024/160 with SHA-256", q160, "sha256", {1007}},
      {"2048/224 with SHA-224", q224, "sha224", {10008}}, {"2048/224 with SHA-256", q224, "sha256", {1007}},
      {"2048/256 with SHA-256", q256, "sha256", {1007}},  {"3072/256 with SHA-256", large, "sha256", {1007}},
      {"2048/256 with SHA-1", q256, "sha1", {1007}},
  };
  const DerNode ours = Attached();
  for (const auto& [name, owner, digest, codes] : cases) {
    SCOPED_TRACE(name);
    DerNode message = DerNode::Parse(PeerSigned(owner, content, ("-nodetach -md " + digest).c_str()));
    // Our signer is moved into the peer's message in three parts: its digest algorithm, its
    // certificate and its SignerInfo. This works because both signed the same content. OpenSSL
    // then confirms that both signatures are genuine.
    DataOf(message)[1].children.push_back(DerNode(ours).At({1, 0, 1, 0}));
    DataOf(message).Child(kCertificates).children.push_back(DerNode(ours).At({1, 0, 3, 0}));
    DataOf(message)[-1].children.push_back(DerNode(ours).At({1, 0, -1, 0}));
    EXPECT_EQ(OpenSsl({"cms -verify -binary -inform DER -CAfile", root.certFile, "-in", message.Encode()}),
              content);

    const Verification outcome = VerifyNode(message);
    ASSERT_EQ(outcome.results.size(), 2u) << outcome;
    // The results are matched by certificate, so the check does not depend on the order of the
    // signers.
    const auto isOwners = [&](const SignerResult& result) { return result.cert == owner.der; };
    const SignerResult& dsa = *std::ranges::find_if(outcome.results, isOwners);
    const SignerResult& gost = *std::ranges::find_if_not(outcome.results, isOwners);
    EXPECT_TRUE(gost.valid()) << outcome;
    EXPECT_EQ(dsa.codes, codes);
    EXPECT_EQ(dsa.signatureValid, codes.empty()) << outcome;

    // Anyone may add a counter-signature: one that cannot be checked fails alone.
    DerNode counterSigned = ours;
    // A counter-signature signs the signature value of the signer above it. It is made as a
    // detached message, from which just the SignerInfo is taken.
    DerNode counterMessage = DerNode::Parse(
        PeerSigned(owner, SignatureOf(SignerOf(counterSigned)), ("-nosmimecap -md " + digest).c_str()));
    AddUnsigned(SignerOf(counterSigned), oid::kCounterSignature, {SignerOf(counterMessage)});
    // The SignerInfo does not bring its certificate along, so that has to be added to the outer
    // message.
    DataOf(counterSigned).Child(kCertificates).children.push_back(DataOf(counterMessage).At({3, 0}));
    const Verification counterOutcome = VerifyNode(counterSigned);
    ASSERT_EQ(counterOutcome.results.size(), 2u) << counterOutcome;
    // The counter-signer is reported before the signer it belongs to, hence index 0; Signer()
    // gives the message's own signer.
    EXPECT_EQ(counterOutcome.results[0].codes, codes);
    EXPECT_EQ(counterOutcome.results[0].signatureValid, codes.empty()) << counterOutcome;
    EXPECT_TRUE(counterOutcome.Signer().valid()) << counterOutcome;
  }
}

TEST_F(Verifying, CounterSignersComeFirstAndDeepestFirst) {
  DerNode message = Attached();
  DerNode outer = CounterSignature(SignerOf(message));
  DerNode inner = CounterSignature(outer, "-noattr");
  // The inner signature must be attached before the outer one is put into the message, because the
  // list takes a copy. Being unsigned, the addition leaves the outer signature intact.
  AddUnsigned(outer, oid::kCounterSignature, {inner});
  AddUnsigned(SignerOf(message), oid::kCounterSignature, {outer});

  const Verification outcome = VerifyNode(message);
  EXPECT_TRUE(outcome.AllValid()) << outcome;
  ASSERT_EQ(outcome.results.size(), 3u);
  EXPECT_EQ(outcome.results[0].signatureValue, SignatureOf(inner));
  EXPECT_EQ(outcome.results[1].signatureValue, SignatureOf(outer));
  // Signer(0) skips the two counter-signers and is the third result.
  EXPECT_EQ(&outcome.Signer(0), &outcome.results[2]);
}

TEST_F(Verifying, BoundsTheNestingOfCounterSignatures) {
  DerNode message = Attached();
  const DerNode plain = SignerOf(message);
  // Puts the present signer, with everything below it, under a new copy of the plain one, so each
  // call adds one level. The signatures do not fit their new parents; the test counts results and
  // does not ask for validity.
  const auto nest = [&] {
    DerNode parent = plain;
    AddUnsigned(parent, oid::kCounterSignature, {SignerOf(message)});
    SignerOf(message) = parent;
  };
  for (int depth = 0; depth < 32; ++depth) nest();
  // 32 levels of counter-signatures and the signer itself make 33 results. One level more fails
  // the whole verification, not just the deepest signer.
  EXPECT_EQ(VerifyNode(message).results.size(), 33u);
  nest();
  EXPECT_EQ(VerifyNode(message).codes, (Codes{10005, 10002}));
}

TEST_F(Verifying, HandsOutContentAsItArrives) {
  const Bytes message = Attached("-nodetach -stream").Encode();
  MustSucceed(InitVerifyEds(true, nullptr, false));
  Bytes received;
  for (const ByteView chunk : Chunks(message, {100})) {
    OutBuffer piece;
    // No chunk is marked as the last, so the message stays open until the empty Update below ends
    // it.
    MustSucceed(CryptMsgVerifyUpdateReturnData(chunk.data(), chunk.size(), false, &piece.data, &piece.size));
    EXPECT_LE(piece.size, chunk.size());
    Append(received, piece.bytes());
  }
  EXPECT_EQ(received, content);

  OutBuffer rest;
  // The content was handed out piece by piece and is not kept, so nothing is left to fetch. The
  // call returns 0 but reports no error.
  EXPECT_EQ(GetDataFromEds(&rest.data, &rest.size), 0);
  EXPECT_EQ(TakeErrors(), Codes{});
  EXPECT_TRUE(Succeeded(Update({})));
  uint32_t count = 0;
  EXPECT_TRUE(Succeeded(VerifyEdsSignature(&count)));
  EXPECT_TRUE(ResultAt(0).valid());
}

TEST_F(Verifying, WritesTheContentFileWholeOrNotAtAll) {
  const Bytes message = Attached().Encode();
  const std::string output = ScratchFile(AsBytes("old"));
  const auto feed = [&](ByteView bytes) {
    MustSucceed(InitVerifyEds(true, Wide(output).c_str(), false));
    MustSucceed(Update(bytes));
  };
  // One octet is missing, and the next message has no content of its own. Update succeeds for
  // both, so the old text in the file is what shows that nothing was written.
  feed(ByteView(message).first(message.size() - 1));
  feed(PeerSigned(signer, content, "-nosmimecap"));
  EXPECT_EQ(ReadText(output), "old");
  feed(message);
  EXPECT_EQ(ReadFile(output), content);

  // This device can be opened, but writing to it fails for lack of space. The error therefore
  // comes from Update, while a missing folder is noticed by InitVerifyEds.
  MustSucceed(InitVerifyEds(true, L"/dev/full", false));
  EXPECT_EQ(Update(message), 0);
  EXPECT_EQ(TakeErrors(), (Codes{10001, 8003}));
  EXPECT_EQ(InitVerifyEds(true, L"no/such/folder", false), 0);
  EXPECT_EQ(TakeErrors(), Codes{10001});
}

TEST_F(Verifying, AFailureLeavesNoEarlierResultBehind) {
  const Bytes message = PeerSigned(signer, content, "-nosmimecap");
  uint32_t count = 0;
  const std::pair<std::function<int()>, Codes> failures[] = {
      {[&] { return Update(AsBytes("more content")); }, {10001}},
      {[&] { return CryptMsgVerifyUpdate(nullptr, 1, true); }, {10001, 1006}},
      {[&] { return VerifySignData(message.data(), message.size(), true, nullptr, 0, &count); },
       {10005, 1006}},
      {[&] { return VerifySignData(content.data(), content.size(), false, nullptr, 0, &count); },
       {10005, 10001, 14001}},
      {[&] { return VerifyEdsSignature(nullptr); }, {10005, 1006}},
  };
  for (const auto& [call, codes] : failures) {
    // Each round starts from a valid result, so that a leftover would be noticed after the failing
    // call.
    ASSERT_TRUE(Verify(message, content).AllValid());
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(TakeErrors(), codes);
    EXPECT_FALSE(ResultAt(0).signatureValid);
    // The failure also closes the verification: asking for its outcome again fails instead of
    // repeating the earlier success.
    EXPECT_EQ(VerifyEdsSignature(&count), 0);
  }
}

TEST_F(Verifying, EndingTwiceChangesNothing) {
  VerifyNode(Attached());
  uint32_t count = 0;
  EXPECT_TRUE(Succeeded(VerifyEdsSignature(&count)));
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(ResultAt(0).valid());

  // The mark 77 shows whether the record is written. Indexes run from 0 to count - 1, so asking
  // for count leaves it as it was.
  SignInfo untouched = {.index = 77};
  GetVerifyEdsResult(count, &untouched);
  EXPECT_EQ(untouched.index, 77u);

  CancelVerifyEdsOperation();
  EXPECT_EQ(TakeErrors(), Codes{});
  // The first cancel ended the operation, so a second has nothing to cancel and reports 10001.
  // Freeing the resources is allowed in that state and reports nothing.
  CancelVerifyEdsOperation();
  EXPECT_EQ(TakeErrors(), Codes{10001});
  VerifyEdsFreeResource();
  EXPECT_EQ(TakeErrors(), Codes{});
}

}  // namespace

// GOST digests and signatures on our own module, and what failures and abandoned streams leave on it.
#include <thread>

#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/support/DerEditor.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

namespace {

class GostSigning : public OnSoftToken {
 protected:
  // The members are initialized before this body runs, so the root exists by now and its trust and
  // CRL can be set up for the verifications.
  GostSigning() {
    Trust(root);
    InstallCrl(root.Crl());
  }

  // Declared before `signer`, because members are initialized in this order and the signer is
  // issued by this root.
  const TestCert root = TestCert::Root();
  const Signer signer{root, {.pin = kSoftTokenPin}};
  const Bytes content = SampleBytes(2500);
};

TEST_F(GostSigning, OpenSslAndTheProviderAcceptTheSignature) {
  const Bytes message = Sign(signer, content);
  ExpectAtRest();
  EXPECT_EQ(VerifiedByOpenSsl(message, root), content);
  // With the session closed, the verification below has no token to turn to and has to go through
  // the provider.
  pkcs11CloseSession();
  EXPECT_TRUE(Verify(message).AllSignaturesValid());
}

TEST_F(GostSigning, EveryCurveVerifiesAndIsNamedInRequests) {
  // The hex is looked for in the encoded request. GostXchA is named by the same bytes as GostA,
  // while GostXchB has its own.
  const std::pair<KeyKind, const char*> kCurves[] = {
      {KeyKind::GostA, "2a850302022301"},    {KeyKind::GostB, "2a850302022302"},
      {KeyKind::GostC, "2a850302022303"},    {KeyKind::GostXchA, "2a850302022301"},
      {KeyKind::GostXchB, "2a850302022401"},
  };
  for (const auto& [kind, named] : kCurves) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TestCert holder = root.Issue({.key = kind});
    Bytes message = PeerSigned(holder, content, "-nodetach");
    const size_t objects = ObjectCount();
    const Verification outcome = Verify(message);
    EXPECT_TRUE(outcome.AllValid()) << outcome;
    // The message ends with the signature value, as its signer has no unsigned attributes, so
    // flipping the last bit spoils the signature and leaves the structure readable.
    message.back() ^= 1;
    EXPECT_FALSE(Verify(message).Signer().signatureValid);
    // Verifying may put the signer's public key on the token, and neither a valid nor a spoilt
    // signature may leave it there.
    EXPECT_EQ(ObjectCount(), objects);

    const std::wstring name = Wide(holder.serial);
    // The serial is the container's name, which keeps the keys imported in this loop apart.
    token.Import(holder, holder.serial);
    Bytes request;
    ASSERT_TRUE(Succeeded(TryRequest({.containerName = name.c_str(), .pin = kSoftTokenPin}, &request)));
    EXPECT_THAT(ToHex(request), testing::HasSubstr(named));
    EXPECT_TRUE(TryOpenSsl({"req -verify -noout -inform DER -in", request}).Says("verify OK"));
  }
}

TEST_F(GostSigning, OfTwoKeysWithOneIdTheRightOneSigns) {
  const TestCert holder = root.Issue();
  token.Import(holder, "imported");
  const auto objects = token->Inspect().objects;
  // The test means something only if the ids do collide, hence the assertion.
  ASSERT_EQ(objects.front().at(CKA_ID), objects.back().at(CKA_ID));
  // Just the certificate is exchanged. The key has to be picked by the certificate's public key,
  // since the id leads to both.
  Signer imported = signer;
  imported.der = holder.der;
  EXPECT_EQ(VerifiedByOpenSsl(Sign(imported, content), root), content);
}

// Another thread that is verifying a signature of the same key has such a copy on the token.
TEST_F(GostSigning, ACopyOfThePublicKeyWithoutAnIdIsPassedOver) {
  const TestCert holder = root.Issue();
  // Path 0, 6, 1 leads through the certificate's body and its public key information to the BIT
  // STRING. Its last 64 bytes are the bare key, without the count of unused bits and the OCTET
  // STRING header before it.
  const Bytes keyBits = DerNode::Parse(holder.der).At({0, 6, 1}).content;
  token->Plant(
      {{CKA_CLASS, softtoken::Number(CKO_PUBLIC_KEY)}, {CKA_VALUE, ToBytes(ByteView(keyBits).last(64))}});
  // The planted copy matches the certificate but has no id that could lead to a private key. Once
  // the real pair is imported, the copy must not hide it.
  EXPECT_TRUE(FailedWith(TrySign(holder, kSoftTokenPin), {70017}));
  token.Import(holder, "imported");
  EXPECT_TRUE(Succeeded(TrySign(holder, kSoftTokenPin)));
}

TEST_F(GostSigning, ATokenThatWantsAStoredKeyVerifiesAndKeepsNone) {
  const Bytes message = PeerSigned(root.Issue({.key = KeyKind::GostB}), content, "-nodetach");
  const size_t objects = ObjectCount();
  // The first attempt to place the public key is refused once. The library has to try another way
  // and then remove the key, which the object count shows.
  token->Inject({"C_CreateObject", CKR_TEMPLATE_INCONSISTENT});
  EXPECT_TRUE(Verify(message).AllValid());
  EXPECT_EQ(ObjectCount(), objects);
}

TEST_F(GostSigning, ATokenFailureIsNeverAValidSignature) {
  const Bytes message = Sign(signer, content);
  ASSERT_TRUE(Verify(message).AllValid());
  // The faults add up, so each comes earlier in the verification than the one before.
  for (const char* function : {"C_Verify", "C_VerifyInit", "C_CreateObject", "C_DigestFinal"}) {
    SCOPED_TRACE(function);
    token->Inject({.function = function, .times = 1000});
    EXPECT_FALSE(Verify(message).AllSignaturesValid());
    // The two objects are the signer's own pair, so a failed verification leaves no copy of the
    // public key behind.
    EXPECT_EQ(ObjectCount(), 2u);
  }
}

TEST_F(GostSigning, AFailedSignatureLogsOut) {
  // Each fault strikes once, at a later step of signing than most before it. A trailing 1 lets the
  // first C_Sign pass, so that the second one fails.
  const std::pair<softtoken::Fault, Codes> kCases[] = {
      {{"C_Login", CKR_PIN_LOCKED}, {70004, 71029}},
      {{"C_FindObjectsInit"}, {70014, 71011}},
      {{"C_FindObjects"}, {70049}},
      {{"C_DigestInit"}, {70006, 71011}},
      {{"C_DigestInit", CKR_MECHANISM_INVALID}, {70006, 71021, 1007}},
      {{"C_DigestUpdate"}, {70008, 71011}},
      {{"C_DigestFinal"}, {70009, 71011}},
      {{"C_SignInit", CKR_KEY_FUNCTION_NOT_PERMITTED}, {70010, 71019}},
      {{"C_Sign", CKR_DEVICE_REMOVED, 1}, {70011, 71013}},
      // Refused for want of room, the operation stays open unless it is finished.
      {{"C_Sign", CKR_BUFFER_TOO_SMALL, 1}, {70011, 71050}},
  };
  for (const auto& [fault, codes] : kCases) {
    SCOPED_TRACE(fault.function);
    token->Inject(fault);
    EXPECT_TRUE(FailedWith(TrySign(signer, kSoftTokenPin), codes));
    ExpectAtRest();
  }
  // These fail without a fault: the token has no key for the root's certificate, and a DSA
  // certificate is refused for its kind.
  EXPECT_TRUE(FailedWith(TrySign(root, kSoftTokenPin), {70049}));
  EXPECT_TRUE(FailedWith(TrySign(TestCert::Root({.key = KeyKind::Dsa}), kSoftTokenPin), {70037}));
  ExpectAtRest();

  // The signature itself goes through here, but a refused logout still makes the call fail.
  token->Inject({"C_Logout"});
  EXPECT_TRUE(FailedWith(TrySign(signer, kSoftTokenPin), {70005, 71011}));
}

TEST_F(GostSigning, TheCallersLoginServesOneSignature) {
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  // Giving a PIN while the caller is logged in is an error, but it leaves that login alone, as the
  // next call proves by signing without one.
  EXPECT_TRUE(FailedWith(TrySign(signer, kSoftTokenPin), {70004, 71044}));
  EXPECT_TRUE(Succeeded(TrySign(signer, nullptr)));
  EXPECT_TRUE(FailedWith(TrySign(signer, nullptr), {70048, 71045})) << "the login has ended";
}

TEST_F(GostSigning, ACancelledStreamEndsOnlyItsOwnLogin) {
  StartSigning(signer, 0);
  CancelCreateEdsOperation();
  ExpectAtRest();

  // The stream's login is ended and replaced by the caller's before the stream is cancelled.
  // Cancelling must notice that the present login is not the one it made.
  StartSigning(signer, 0);
  ASSERT_TRUE(Succeeded(pkcs11Logout()));
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  CancelCreateEdsOperation();
  EXPECT_TRUE(token->Inspect().loggedIn);
}

TEST_F(GostSigning, OnlyAStreamsLoginEndsWithItsSessionWhileAnotherThreadKeepsOne) {
  // Runs `work` in a thread with a session of its own. The fixture's session stays open meanwhile,
  // so the module is not finalized and a login that nobody ends would still be there afterwards.
  const auto loggedInAfterClosing = [&](const auto& work) {
    std::jthread([&] {
      MustSucceed(pkcs11OpenSession(token.Path(), 0));
      work();
      pkcs11CloseSession();
      CancelCreateEdsOperation();
      TakeErrors();
    }).join();
    return token->Inspect().loggedIn;
  };
  ASSERT_FALSE(loggedInAfterClosing([&] { StartSigning(signer, 0); }));
  EXPECT_TRUE(loggedInAfterClosing([&] { MustSucceed(pkcs11Login(kSoftTokenPin, 1)); }));
}

TEST_F(GostSigning, StreamsThatOutliveTheirSessionFailAndLeaveTheNextAlone) {
  ASSERT_TRUE(Succeeded(InitHashFile(oid::kGostR3411)));
  StartSigning(signer, 0);
  pkcs11CloseSession();
  // The last session finalizes the module, so the hash and the signing stream now refer to
  // sessions that no longer exist.
  EXPECT_EQ(token.TakeCalls("C_Finalize").size(), 1u);

  ASSERT_TRUE(Succeeded(pkcs11OpenSession(token.Path(), 0)));
  ASSERT_TRUE(Succeeded(pkcs11Login(kSoftTokenPin, 1)));
  // Discards the calls made so far, so that the count at the end covers the abandoned streams
  // alone. They must fail without reaching the module, where an old handle could denote the new
  // session.
  token->TakeCalls();
  EXPECT_TRUE(FailedWith(UpdateHashFile(content.data(), 1), {70008}));
  EXPECT_TRUE(FailedWith(CryptMessageUpdate(content.data(), 1, true), {70008}));
  CancelCreateEdsOperation();
  EXPECT_EQ(token->TakeCalls().size(), 0u);
}

TEST_F(GostSigning, WithOneSessionAHashThatIsPushedAsideFails) {
  // One session holds one digest at a time, so signing has to take it from the hash in progress.
  token->Configure({.sessionLimit = 1});
  const auto startHash = [&] {
    MustSucceed(InitHashFile(oid::kGostR3411));
    MustSucceed(UpdateHashFile(content.data(), content.size()));
  };
  startHash();
  EXPECT_EQ(VerifiedByOpenSsl(Sign(signer, content), root), content);
  // The hash has to report that its state is lost. Going on would give the digest of the last byte
  // alone or of something mixed with the signature's own hashing.
  EXPECT_TRUE(FailedWith(UpdateHashFile(content.data(), 1), {70008}));

  startHash();
  EXPECT_TRUE(Verify(Sign(signer, content)).AllSignaturesValid());
  OutBuffer digest;
  EXPECT_TRUE(FailedWith(GetResultHashFile(&digest.data, &digest.size), {70009}));

  // The second start abandons the first hash. The digest is that of the content taken once, so
  // nothing of the first run got into it.
  startHash();
  startHash();
  EXPECT_EQ(FinishHash(), OpenSsl({"dgst -md_gost94 -binary", content}));
  ExpectAtRest();
}

}  // namespace

// Envelopes on our software token, against OpenSSL and the built-in provider.
#include <future>

#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Envelopes.h"
#include "tests/support/Files.h"
#include "tests/support/Signer.h"
#include "tests/support/Stores.h"
#include "tests/support/token/SoftToken.h"

namespace {

using softtoken::Fault;
using softtoken::Number;

const Bytes kDocument = SampleBytes(2500);
// The 2500 bytes of the document make three pieces of 777 and one of 169. As 777 is 97 * 8 + 1,
// the cuts fall inside the cipher's 8-byte blocks.
constexpr size_t kOddChunk = 777;

struct Outcome {
  Bytes output;
  Codes errors;
};

// A refused initialisation skips the streaming, and the codes then tell the caller what happened.
// They are taken after a success too, so that none is left over for the next operation. The newest
// code comes first.
Outcome Encrypt(ByteView content, const std::vector<TestCert>& receivers,
                const wchar_t* pin = kSoftTokenPin) {
  Bytes envelope;
  AddReceivers(receivers);
  if (InitEncodeMessageWithPin(nullptr, pin)) {
    Stream(Collecting(EncodeMessageUpdateReturnData, envelope), content, kOddChunk);
  }
  return {envelope, TakeErrors()};
}

// Initialisation must succeed even with a wrong PIN, because the login comes later, while the
// pieces are fed in. The content goes to a scratch file, which is read back once the last piece
// has succeeded; the codes then stay empty.
Outcome Decrypt(ByteView envelope, size_t chunkSize = kOddChunk, const wchar_t* pin = kSoftTokenPin) {
  const std::string path = ScratchPath();
  MustSucceed(InitDecodeMessageWithPin(Wide(path).c_str(), pin));
  if (!Stream(DecodeMessageUpdate, envelope, chunkSize)) return {{}, TakeErrors()};
  DecodedCert();
  return {ReadFile(path)};
}

/// A new thread has no token session.
template <class Work>
auto WithoutToken(Work work) {
  // The launch policy matters: a deferred task would run inside get(), on the calling thread, and
  // find that thread's token session. get() also rethrows what the work threw.
  return std::async(std::launch::async, work).get();
}

// The path runs from ContentInfo through its [0] wrapper to EnvelopedData, then to the recipient
// set behind the version, and to the first entry there.
DerNode& FirstRecipient(DerNode& envelope) {
  return envelope.At({1, 0, 1, 0});
}

// Element 2 of EnvelopedData is EncryptedContentInfo, where the algorithm follows the content
// type. Its parameters, [1], hold the IV at [0] and the S-box set at [1].
DerNode& ContentAlgorithm(DerNode& envelope) {
  return envelope.At({1, 0, 2, 1});
}

// The key is imported before ownObjects is recorded, and the later checks compare the token with
// that record. A test that adds objects which are meant to stay has to record it again.
class TokenEnvelope : public testing::Test {
 protected:
  explicit TokenEnvelope(KeyKind kind = KeyKind::GostXchA) : me(TestCert::Root({.key = kind})) {
    token.Import(me, "mine");
    InstallCert(L"MY", me.der);
    ownObjects = token->Inspect().objects;
    MustSucceed(pkcs11OpenSession(token.Path(), 0));
  }

  // The check comes before the close because it counts the thread's own session as the one
  // allowed. It also expects a logged-out token, so a test that logs in must log out before it
  // ends.
  ~TokenEnvelope() override {
    ExpectTidyToken();
    pkcs11CloseSession();
  }

  // Whole attribute lists are compared, so a changed object shows as well as a forgotten one. An
  // operation with a PIN leaves the token logged in when it succeeds and logged out when it fails,
  // hence the parameter.
  void ExpectTidyToken(bool loggedIn = false) const {
    const softtoken::Status status = token->Inspect();
    EXPECT_EQ(status.objects, ownObjects);
    EXPECT_EQ(status.sessions, 1u);
    EXPECT_EQ(status.activeOperations, 0u);
    EXPECT_EQ(status.loggedIn, loggedIn);
  }

  /// The output of an operation that must have succeeded and stayed logged in. The token is checked before
  /// the logout, which would take forgotten session keys with it.
  Bytes Tidily(const Outcome& outcome) const {
    ExpectTidyToken(/*loggedIn=*/true);
    EXPECT_EQ(outcome.errors, Codes());
    // Without this logout the next operation that brings a PIN would be refused, as a second login
    // on top of the first.
    EXPECT_TRUE(Succeeded(pkcs11Logout()));
    return outcome.output;
  }

  void ExpectBothWays(const Bytes& content) const {
    EXPECT_EQ(PeerDecrypt(Tidily(Encrypt(content, {me})), me), content);
    // OpenSSL cannot stream empty content.
    EXPECT_EQ(Tidily(Decrypt(PeerEncrypt(content, {me}, content.empty() ? "-noindef" : "-stream"))), content);
  }

  SoftToken token;
  TestCert me;
  std::vector<softtoken::Attributes> ownObjects;
};

class TokenEnvelopeByCurve : public TokenEnvelope, public testing::WithParamInterface<KeyKind> {
 protected:
  // googletest sets the parameter before it constructs the fixture, so GetParam() can already be
  // used for the base class.
  TokenEnvelopeByCurve() : TokenEnvelope(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(On, TokenEnvelopeByCurve,
                         testing::Values(KeyKind::GostA, KeyKind::GostB, KeyKind::GostC, KeyKind::GostXchA,
                                         KeyKind::GostXchB));

TEST_P(TokenEnvelopeByCurve, BothWaysWithOpenSslAndFromTheProvider) {
  // CryptoPro key meshing renews the content key after 1024 bytes: 1024 stops just short of that,
  // and 1025 puts one byte behind it. 1025 and 25,001 also end in a block of a single byte.
  for (const size_t size : {0, 1024, 1025, 25'001}) {
    SCOPED_TRACE(size);
    const Bytes content = SampleBytes(size);
    ExpectBothWays(content);
    const Outcome byProvider = WithoutToken([&] { return Encrypt(content, {me}); });
    EXPECT_EQ(Tidily(Decrypt(byProvider.output)), content);
  }
}

TEST_F(TokenEnvelope, EveryReceiverOpensItWhateverItsCurve) {
  // Created on a thread without a token session, this key goes to the built-in provider. The
  // envelope thus has one recipient for OpenSSL, one for the provider and one for the token, and
  // ours comes last, so the token has to pass over two others.
  const Signer inProvider =
      WithoutToken([&] { return Signer(me, {.key = KeyKind::GostXchA, .install = true}); });
  const TestCert onB = me.Issue({.key = KeyKind::GostB});
  for (const size_t size : {0, 1024, 1025, 25'001}) {
    SCOPED_TRACE(size);
    const Bytes content = SampleBytes(size);
    const Bytes envelope = Tidily(Encrypt(content, {onB, inProvider, me}));
    EXPECT_EQ(PeerDecrypt(envelope, onB), content);
    EXPECT_EQ(Tidily(Decrypt(envelope)), content);
    const Decrypted byProvider = WithoutToken([&] { return DecryptWhole(envelope); });
    EXPECT_EQ(byProvider.content, content);
    EXPECT_EQ(byProvider.cert, inProvider.der);
  }
}

// A recipient entry names its key by issuer and serial number, which fit both keys here. Whichever
// key is found first, one of the two envelopes opens only if the search goes on after a key that
// does not fit.
TEST_F(TokenEnvelope, EveryKeyOfTheRecipientsNameIsTried) {
  // The same issuer and serial number as ours, for another key on the token.
  const TestCert twin = me.Issue({.key = KeyKind::GostXchA, .serial = me.serial});
  token.Import(twin, "twin");
  InstallCert(L"MY", twin.der);
  ownObjects = token->Inspect().objects;
  for (const TestCert* recipient : std::initializer_list<const TestCert*>{&me, &twin}) {
    EXPECT_EQ(Tidily(Decrypt(PeerEncrypt(kDocument, {*recipient}))), kDocument);
  }
}

// Random fields are matched by length alone, at two hex digits a byte: 0420.{64} is a 32-byte key.
// The content's 128 bytes give 048180 and 256 digits. The 20 zeros at the end are five
// end-of-contents marks of two bytes, one for each of the five indefinite lengths (3080 or a080)
// opened before.
TEST_F(TokenEnvelope, TheFramingIsFixed) {
  const Bytes envelope = Tidily(Encrypt(SampleBytes(128), {me}));
  const std::string key = "06062a8503020213301206072a85030202240006072a850302021e01";
  EXPECT_THAT(
      ToHex(envelope),
      testing::MatchesRegex("308006092a864886f70d010703a080308002010031.*301c" + key +
                            "0481a73081a430280420.{64}0404.{8}a07806072a850302021f01a063301c" + key +
                            "0343000440.{128}0408.{16}308006092a864886f70d010701"
                            "301d06062a850302021530130408.{16}06072a850302021f01a080048180.{256}0{20}"));
}

TEST_F(TokenEnvelope, AnyFormIsReadFromChunksCutAnywhere) {
  const Bytes content = SampleBytes(1100);
  const Bytes definite = PeerEncrypt(content, {me}, "-noindef");
  DerNode segmented = DerNode::Parse(definite);
  segmented.At({1, 0, 2, 2}).Segment(3);
  for (const Bytes& envelope : {definite, segmented.Encode(), PeerEncrypt(content, {me})}) {
    // Single bytes put a cut inside each tag, length and cipher block. The second size leaves a
    // last piece of 10 bytes, and the third passes the envelope in one call.
    for (const size_t chunkSize : {size_t{1}, envelope.size() - 10, envelope.size()}) {
      SCOPED_TRACE(chunkSize);
      EXPECT_EQ(Tidily(Decrypt(envelope, chunkSize)), content);
    }
  }
}

TEST_F(TokenEnvelope, AnRsaReceiverIsPassedOverButCannotBeEncryptedTo) {
  const TestCert rsa = TestCert::Root({.key = KeyKind::Rsa});
  DerNode envelope = DerNode::Parse(PeerEncrypt(kDocument, {me}));
  DerNode other = DerNode::Parse(PeerEncrypt(kDocument, {rsa}));
  // Inserted at 0, the RSA entry comes before ours and has to be skipped. When encrypting, by
  // contrast, one unusable receiver fails the whole operation, even though the other is fine.
  envelope.At({1, 0, 1}).Insert(0, FirstRecipient(other));
  EXPECT_EQ(Tidily(Decrypt(envelope.Encode())), kDocument);
  EXPECT_EQ(Encrypt(kDocument, {me, rsa}).errors, (Codes{12000, 70047}));
}

TEST_F(TokenEnvelope, DamagedEnvelopesAreRefused) {
  // The encrypted key is an octet string whose content is DER of its own, so it is parsed, changed
  // at the path and encoded again. The lengths around the change are then right, and the damage is
  // met where the field itself is checked.
  const auto inTransport = [](std::initializer_list<int> path, std::function<void(Bytes&)> change) {
    // The path is copied into a vector because the array behind an initializer_list is gone by the
    // time the returned function runs.
    return [path = std::vector(path), change](DerNode& envelope) {
      Bytes& encryptedKey = FirstRecipient(envelope)[3].content;
      DerNode transport = DerNode::Parse(encryptedKey);
      DerNode* node = &transport;
      for (const int index : path) node = &(*node)[index];
      change(node->content);
      encryptedKey = transport.Encode();
    };
  };
  const auto shorten = [](Bytes& bytes) { bytes.pop_back(); };
  // One changed bit keeps the length, so this damage passes the parsing and is met in the token's
  // key derivation or unwrapping.
  const auto flip = [](Bytes& bytes) { bytes.back() ^= 1; };
  // In "short point" the bit string holds an unused-bits byte, the octet string's tag and length,
  // and 64 bytes. The length drops from 64 to 63 and the whole from 67 bytes to 3 + 63 = 66, so
  // the inner string stays well formed and just the point is short.
  const std::tuple<const char*, std::function<void(DerNode&)>, Codes> cases[] = {
      {"other S-boxes",
       [](DerNode& e) { ContentAlgorithm(e)[1][1] = DerNode::Oid(oid::kGostCipherSetB); },
       {70047}},
      {"other cipher", [](DerNode& e) { ContentAlgorithm(e)[0] = DerNode::Oid(oid::kGostR3411); }, {70047}},
      {"short IV", [](DerNode& e) { ContentAlgorithm(e)[1][0].content.pop_back(); }, {70041}},
      {"no IV", [](DerNode& e) { ContentAlgorithm(e).Remove(1); }, {70041}},
      {"short key", inTransport({0, 0}, shorten), {70041}},
      {"short MAC", inTransport({0, 1}, shorten), {70041}},
      {"short point", inTransport({1, 1, 1}, [](Bytes& bits) { bits.resize(3 + --bits[2]); }), {70041}},
      {"short UKM", inTransport({1, 2}, shorten), {70041}},
      {"point off the curve", inTransport({1, 1, 1}, flip), {71022, 70024}},
      {"other UKM", inTransport({1, 2}, flip), {71004, 70026}},
  };
  const Bytes envelope = PeerEncrypt(kDocument, {me});
  for (auto [name, damage, codes] : cases) {
    SCOPED_TRACE(name);
    DerNode damaged = DerNode::Parse(envelope);
    damage(damaged);
    // The table holds what differs between the cases; the two outer codes are the same for each. A
    // short IV, for example, gives {12007, 12004, 70041}. The structured binding is a copy, so the
    // table is not changed.
    codes.insert(codes.begin(), {12007, 12004});
    EXPECT_EQ(Decrypt(damaged.Encode()).errors, codes);
    ExpectTidyToken();
  }
  // The cuts fall in the header, inside the encrypted content and before the very last byte. By
  // the second one the token is already in use, so the failure has to log out and clear the
  // session key.
  for (const size_t kept : {size_t{30}, envelope.size() - 100, envelope.size() - 1}) {
    EXPECT_EQ(Decrypt(ByteView(envelope).first(kept)).errors, (Codes{12007, 14001})) << kept;
    ExpectTidyToken();
  }
}

TEST_F(TokenEnvelope, AWrongPinIsTriedOnce) {
  const Bytes envelope = PeerEncrypt(kDocument, {me});
  // Tokens commonly lock after a few wrong PINs, so a refused login must not be repeated for a
  // further piece or key.
  EXPECT_EQ(Decrypt(envelope, 100, L"wrong").errors, (Codes{12007, 12004, 71026, 70004}));
  EXPECT_EQ(token.TakeCalls("C_Login").size(), 1u);
  EXPECT_EQ(Encrypt(kDocument, {me}, L"wrong").errors, (Codes{12000, 71026, 70004}));
  EXPECT_EQ(token.TakeCalls("C_Login").size(), 1u);
}

TEST_F(TokenEnvelope, WithoutAPinTheCallersLoginServesAndStays) {
  const Bytes fromPeer = PeerEncrypt(kDocument, {me});
  EXPECT_EQ(Encrypt(kDocument, {me}, nullptr).errors, (Codes{12000, 70053}));
  EXPECT_EQ(DecryptWhole(fromPeer).errors, (Codes{12007, 71045, 70048})) << "not logged in";

  MustSucceed(pkcs11Login(kSoftTokenPin, CKU_USER));
  // A PIN given on top of the caller's own login is an error, not a reason to use that login. The
  // logout below succeeds only if the operations in between have left the login in place.
  EXPECT_EQ(Encrypt(kDocument, {me}).errors, (Codes{12000, 71044, 70004}));
  OutBuffer envelope;
  AddReceivers({me});
  ASSERT_TRUE(Succeeded(EncryptData(kDocument.data(), kDocument.size(), &envelope.data, &envelope.size)));
  EXPECT_EQ(PeerDecrypt(envelope.bytes(), me), kDocument);
  EXPECT_EQ(DecryptWhole(fromPeer).content, kDocument);
  MustSucceed(pkcs11Logout());

  // Such a token takes the PIN by its own means, so a null PIN now leads to a login instead of a
  // refusal.
  token->Configure({.protectedPinPath = true});
  EXPECT_EQ(PeerDecrypt(Tidily(Encrypt(kDocument, {me}, nullptr)), me), kDocument);
}

TEST_F(TokenEnvelope, AFailingTokenCallLeavesNothingBehind) {
  struct Case {
    Fault fault;
    // The code expected from each direction; 0 means that the direction is not run with this
    // fault. In the fault, .after counts the calls that still succeed: .after = 1 fails the second
    // one.
    uint32_t encrypting;
    uint32_t decrypting;
  };
  // The key's diversification takes the first 8 encryptions; a piece of content takes two calls.
  const Case cases[] = {
      {{"C_GenerateKey"}, 70023, 70023},
      {{.function = "C_GenerateKey", .after = 1}, 70023, 0},
      {{"C_GenerateRandom"}, 70021, 0},
      {{"C_GenerateKeyPair"}, 70022, 0},
      {{"C_DeriveKey"}, 70024, 70024},
      {{.function = "C_SetAttributeValue", .after = 8}, 70017, 70017},
      {{"C_Encrypt"}, 70028, 70028},
      {{.function = "C_WrapKey", .after = 1}, 70025, 0},
      {{"C_UnwrapKey"}, 0, 70026},
      {{.function = "C_EncryptInit", .after = 8}, 70027, 0},
      {{"C_DecryptInit"}, 0, 70030},
      {{.function = "C_EncryptUpdate", .after = 2}, 70028, 0},
      {{.function = "C_DecryptUpdate", .after = 2}, 0, 70031},
      {{"C_EncryptFinal"}, 70029, 0},
      {{"C_DecryptFinal"}, 0, 70032},
  };
  const auto expectFailure = [&](const Fault& fault, uint32_t code, const auto& operation) {
    // Returning before the injection matters: a fault that the operation never reaches would stay
    // armed and hit a later one.
    if (code == 0) return;
    token->Inject(fault);
    EXPECT_THAT(operation().errors, testing::IsSupersetOf({code, 71011u}));
  };
  const Bytes envelope = PeerEncrypt(kDocument, {me});
  // Under the caller's login no logout sweeps session keys away.
  for (const wchar_t* pin : std::array<const wchar_t*, 2>{kSoftTokenPin, nullptr}) {
    if (!pin) MustSucceed(pkcs11Login(kSoftTokenPin, CKU_USER));
    for (const Case& failing : cases) {
      SCOPED_TRACE(failing.fault.function);
      expectFailure(failing.fault, failing.encrypting, [&] { return Encrypt(kDocument, {me}, pin); });
      expectFailure(failing.fault, failing.decrypting, [&] { return Decrypt(envelope, kOddChunk, pin); });
      // After a failure the login made with a PIN must be gone, while the caller's own must still
      // be there.
      ExpectTidyToken(/*loggedIn=*/!pin);
    }
  }
  MustSucceed(pkcs11Logout());
}

TEST_F(TokenEnvelope, ARefusedFirstPieceFallsBackToOneCall) {
  // With a limit of 1 the thread's session is the only one there can be; with 10 there is room for
  // another beside it.
  for (const size_t sessionLimit : {1, 10}) {
    SCOPED_TRACE(sessionLimit);
    token->Configure({.sessionLimit = sessionLimit, .multiPartCiphers = false});
    ExpectBothWays(kDocument);
    ExpectBothWays({});

    token->Configure({.sessionLimit = sessionLimit});
    token->Inject({"C_EncryptUpdate"});
    token->Inject({"C_DecryptUpdate"});
    ExpectBothWays(kDocument);
    // The second pass shows that one refusal does not spoil the operations after it.
    ExpectBothWays(kDocument);
  }
}

TEST_F(TokenEnvelope, StreamsInterleaveAndCancelCleanly) {
  const Bytes fromPeer = PeerEncrypt(kDocument, {me});
  Bytes envelope;
  const auto encrypt = Collecting(EncodeMessageUpdateReturnData, envelope);
  const auto begin = [&] {
    envelope.clear();
    AddReceivers({me});
    MustSucceed(InitEncodeMessageWithPin(nullptr, kSoftTokenPin));
    MustSucceed(encrypt(kDocument.data(), kOddChunk, false));
    // No PIN is passed here: the decryption relies on the login that the unfinished encryption has
    // made.
    EXPECT_EQ(DecryptWhole(fromPeer).content, kDocument);
  };
  const auto finish = [&] { return encrypt(&kDocument[kOddChunk], kDocument.size() - kOddChunk, true); };

  begin();
  CancelEncryptOperation();
  ExpectTidyToken();

  begin();
  ASSERT_TRUE(Succeeded(finish()));
  EXPECT_EQ(PeerDecrypt(Tidily({envelope}), me), kDocument);

  // The two streams cannot have separate sessions now, so the encryption does not survive the
  // decryption in its midst and its next piece is refused.
  token->Configure({.sessionLimit = 1});
  begin();
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(TakeErrors(), (Codes{12008, 70028}));

  begin();
  // An encryption is bound to the session it began in. Another session on the same thread does not
  // let it go on.
  pkcs11CloseSession();
  MustSucceed(pkcs11OpenSession(token.Path(), 0));
  EXPECT_EQ(finish(), 0);
}

TEST_F(TokenEnvelope, EncryptingSparesOtherKeysAndClearsItsOwnLeftovers) {
  const Bytes nextId = {2, 0, 0, 0};
  // This key is recorded in ownObjects and so must survive the encryption, although it already has
  // the id.
  token->Plant({{CKA_CLASS, Number(CKO_PRIVATE_KEY)}, {CKA_ID, nextId}});
  ownObjects = token->Inspect().objects;
  // Planted after the record was taken, this object makes the check in Tidily fail unless the
  // encryption removes it.
  token->Plant(
      {{CKA_CLASS, Number(CKO_PUBLIC_KEY)}, {CKA_LABEL, ToBytes(AsBytes("ephimerEncryptKey_00000000"))}});
  ExpectBothWays(kDocument);
}

TEST_F(TokenEnvelope, ThreadsEncryptOnOneTokenAtOnce) {
  // In PKCS#11 a login holds for all sessions of the application, so one login here serves the
  // four threads, each with a session of its own. The logout has to wait until each result has
  // been fetched.
  MustSucceed(pkcs11Login(kSoftTokenPin, CKU_USER));
  std::vector<std::future<Outcome>> results;
  for (int thread = 0; thread < 4; ++thread) {
    results.push_back(std::async(std::launch::async, [&] {
      MustSucceed(pkcs11OpenSession(token.Path(), 0));
      const Outcome outcome = Encrypt(kDocument, {me, me, me, me}, nullptr);
      pkcs11CloseSession();
      return outcome;
    }));
  }
  for (auto& result : results) EXPECT_EQ(PeerDecrypt(result.get().output, me), kDocument);
  MustSucceed(pkcs11Logout());
}

}  // namespace

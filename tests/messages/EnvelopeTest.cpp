/*
 * Encrypts documents to certificates and opens them again, in one call or streamed, with a peer on
 * the other side. Receivers are gathered first and then serve the next encryption. A streamed
 * operation runs from its Init call to the chunk marked as last, and on the decrypting side
 * DecodedCert ends it and tells whose key opened the envelope. Operations and receivers are held
 * by the library between calls, so a test must leave no unwanted state to the step that follows.
 * TakeErrors gives the codes gathered so far, the general failure first.
 */
#include <malloc.h>

#include "tests/support/DerEditor.h"
#include "tests/support/Envelopes.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/Signer.h"
#include "tests/support/Stores.h"

namespace {

using std::filesystem::exists;

const Bytes kDocument = SampleBytes(2500);

// Large blocks are mapped outside the ordinary heap and counted apart in hblkhd. Without them a
// whole buffered message could go unseen.
size_t HeapInUse() {
  const auto heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// Members are built in the order of declaration, so root must stay ahead of the certificates
// issued from it, and path ahead of widePath.
struct Parties {
  explicit Parties(KeyKind kind = KeyKind::GostXchA)
      : root(TestCert::Root({.key = kind})), me(root, {.key = kind, .install = true}) {}

  TestCert root;
  Signer me;
  TestCert peer = root.Issue();
  std::string path = ScratchPath();
  std::wstring widePath = Wide(path);
};

class EnvelopeByKind : public testing::TestWithParam<KeyKind>, protected Parties {
 protected:
  EnvelopeByKind() : Parties(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(With, EnvelopeByKind, testing::Values(KeyKind::GostXchA, KeyKind::Rsa),
                         [](const auto& kind) { return kind.param == KeyKind::Rsa ? "Rsa" : "Gost"; });

class Envelope : public testing::Test, protected Parties {};

TEST_P(EnvelopeByKind, EveryReceiverOpensWhatWeEncryptInOneCall) {
  const Bytes content = SampleBytes(200'000);
  const TestCert other = root.Issue();
  AddReceivers({peer, me, other});
  OutBuffer envelope;
  ASSERT_TRUE(Succeeded(EncryptData(content.data(), content.size(), &envelope.data, &envelope.size)));
  EXPECT_EQ(PeerDecrypt(envelope.bytes(), peer), content);
  EXPECT_EQ(PeerDecrypt(envelope.bytes(), other), content);
  EXPECT_EQ(DecryptWhole(envelope.bytes()).content, content);

  // The one-call form has used up the receivers, so a new encryption finds none and fails with
  // 12002.
  EXPECT_EQ(InitEncodeMessage(nullptr), 0);
  EXPECT_EQ(TakeErrors(), (Codes{12000, 12002}));
}

TEST_P(EnvelopeByKind, PeerOpensWhatWeStream) {
  for (const size_t chunkSize : {1, 7, 10240}) {
    SCOPED_TRACE(chunkSize);
    AddReceivers({peer});
    ASSERT_TRUE(Succeeded(InitEncodeMessage(widePath.c_str())));
    ASSERT_TRUE(Succeeded(Stream(EncodeMessageUpdate, kDocument, chunkSize)));
    // There is no closing call: the file must be complete as soon as the last chunk has been
    // taken.
    EXPECT_EQ(PeerDecrypt(ReadFile(path), peer), kDocument);

    Bytes envelope;
    AddReceivers({peer});
    // Encrypting needs only the public keys of the receivers, so the PIN has no bearing on the
    // outcome.
    ASSERT_TRUE(Succeeded(InitEncodeMessageWithPin(nullptr, L"unused")));
    ASSERT_TRUE(Succeeded(Stream(Collecting(EncodeMessageUpdateReturnData, envelope), kDocument, chunkSize)));
    EXPECT_EQ(PeerDecrypt(envelope, peer), kDocument);
  }
}

TEST_P(EnvelopeByKind, WeOpenWhatThePeerEncrypts) {
  // A certificate without its key is passed over.
  InstallCert(L"MY", peer.der);
  // The first form has indefinite lengths and a segmented ciphertext, the second has definite
  // lengths throughout.
  for (const char* form : {"-stream", "-noindef"}) {
    const Bytes envelope = PeerEncrypt(kDocument, {peer, me, root}, form);
    const Decrypted whole = DecryptWhole(envelope);
    EXPECT_EQ(whole.content, kDocument);
    EXPECT_EQ(whole.cert, me.der);

    for (const size_t chunkSize : {1, 7, 10240}) {
      SCOPED_TRACE(chunkSize);
      ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
      ASSERT_TRUE(Succeeded(Stream(DecodeMessageUpdate, envelope, chunkSize)));
      EXPECT_EQ(ReadFile(path), kDocument);
      EXPECT_EQ(DecodedCert(), me.der);
      // The first call ended the operation, so the certificate is given once. The finished file
      // stays.
      EXPECT_EQ(DecodedCert(), Bytes());
      EXPECT_TRUE(exists(path));
    }

    Bytes content;
    ASSERT_TRUE(Succeeded(InitDecodeMessage(nullptr)));
    // The chunk must be large enough to hold all three recipients, because the returning update
    // needs them in its first chunk. The file form above manages with single bytes.
    ASSERT_TRUE(Succeeded(Stream(Collecting(DecodeMessageUpdateReturnData, content), envelope, 1500)));
    EXPECT_EQ(content, kDocument);
    EXPECT_EQ(DecodedCert(), me.der);
  }
}

TEST_P(EnvelopeByKind, ContentMayBeEmpty) {
  AddReceivers({peer, me});
  ASSERT_TRUE(Succeeded(InitEncodeMessage(widePath.c_str())));
  // A null pointer is accepted with size zero. With size one it is refused with 1006.
  ASSERT_TRUE(Succeeded(EncodeMessageUpdate(nullptr, 0, true)));
  EXPECT_EQ(PeerDecrypt(ReadFile(path), peer), Bytes());
  const Decrypted decrypted = DecryptWhole(ReadFile(path));
  // Empty content looks the same as a failed decryption, so the certificate is what shows that a
  // key opened the envelope.
  EXPECT_EQ(decrypted.cert, me.der);
  EXPECT_EQ(decrypted.content, Bytes());
}

TEST_P(EnvelopeByKind, ATruncatedEnvelopeFailsAndLeavesNoFile) {
  const Bytes envelope = PeerEncrypt(kDocument, {me});
  // The cuts fall from the very first header to the last byte. Even one missing byte must make the
  // whole fail, though all of the content may have been decrypted by then.
  for (const size_t size :
       {size_t{1}, size_t{100}, size_t{1500}, envelope.size() - 10, envelope.size() - 1}) {
    SCOPED_TRACE(size);
    const ByteView head = ByteView(envelope).first(size);
    const Decrypted whole = DecryptWhole(head);
    EXPECT_EQ(whole.errors, Codes{12007});
    EXPECT_TRUE(whole.content.empty() && whole.cert.empty());

    ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
    EXPECT_EQ(Stream(DecodeMessageUpdate, head, 700), 0);
    EXPECT_EQ(TakeErrors(), Codes{12007});
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(DecodedCert(), Bytes());
  }
  // Data that is no envelope at all adds the parser's code 14001, which a truncated envelope does
  // not.
  EXPECT_EQ(DecryptWhole(kDocument).errors, (Codes{12007, 14001}));
}

TEST_F(Envelope, TheContentAppearsUnderItsNameOnlyWhenWhole) {
  const Bytes envelope = PeerEncrypt(SampleBytes(100'000), {me});
  const ByteView head = ByteView(envelope).first(envelope.size() - 1);
  const Bytes earlier = SampleBytes(10);
  WriteFile(path, earlier);

  ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(head.data(), head.size(), false)));
  // Nearly everything has been decrypted by now, yet the name still shows the earlier file. The
  // new content takes its place only when the envelope is complete.
  EXPECT_EQ(ReadFile(path), earlier);
  EXPECT_EQ(DecodeMessageUpdate(nullptr, 0, true), 0);
  EXPECT_EQ(TakeErrors(), Codes{12007});
  EXPECT_EQ(ReadFile(path), earlier);

  ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(head.data(), head.size(), false)));
  EXPECT_EQ(ReadFile(path), earlier);
  // The one byte held back completes the envelope, and only now is the earlier file replaced.
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(&envelope.back(), 1, true)));
  EXPECT_EQ(ReadFile(path), SampleBytes(100'000));
  EXPECT_EQ(DecodedCert(), me.der);
}

TEST_F(Envelope, WithoutAMatchingRecipientNothingOpens) {
  // The first envelope is for somebody else. The second is for our key but names it by key
  // identifier instead of issuer and serial number, and such a recipient is not matched.
  for (const Bytes& envelope : {PeerEncrypt(kDocument, {peer}), PeerEncrypt(kDocument, {me}, "-keyid")}) {
    EXPECT_EQ(DecryptWhole(envelope).errors, Codes{12007});

    ASSERT_TRUE(Succeeded(InitDecodeMessage(nullptr)));
    // The plain update takes the whole envelope without a key and fails only at the last chunk,
    // with 12004. The returning update below fails with 12010 instead.
    ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), envelope.size(), false)));
    EXPECT_EQ(DecodeMessageUpdate(nullptr, 0, true), 0);
    EXPECT_EQ(TakeErrors(), (Codes{12007, 12004}));

    Bytes content;
    ASSERT_TRUE(Succeeded(InitDecodeMessage(nullptr)));
    EXPECT_EQ(Stream(Collecting(DecodeMessageUpdateReturnData, content), envelope), 0);
    EXPECT_EQ(TakeErrors(), (Codes{12007, 12010}));
  }
}

TEST_F(Envelope, EveryCertificateThatTheRecipientNamesIsTried) {
  // A CA that gave one serial number thrice: to us for two keys, and to somebody else.
  const Signer gostTwin(root, {.key = KeyKind::GostXchA, .cert = {.serial = me.serial}, .install = true});
  const Signer rsaTwin(root, {.key = KeyKind::Rsa, .cert = {.serial = me.serial}, .install = true});
  InstallCert(L"MY", root.Issue({.serial = me.serial}).der);
  for (const Signer* recipient : std::initializer_list<const Signer*>{&me, &gostTwin, &rsaTwin}) {
    SCOPED_TRACE(Narrow(recipient->container));
    const Bytes envelope = PeerEncrypt(kDocument, {*recipient});
    const Decrypted whole = DecryptWhole(envelope);
    EXPECT_EQ(whole.errors, Codes{});
    EXPECT_EQ(whole.content, kDocument);
    // Issuer and serial number fit several installed certificates, so the one reported must be the
    // one whose key really opened the envelope, not the first that matches by name.
    EXPECT_EQ(whole.cert, recipient->der);

    ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
    ASSERT_TRUE(Succeeded(Stream(DecodeMessageUpdate, envelope, 700)));
    EXPECT_EQ(DecodedCert(), recipient->der);
    EXPECT_EQ(ReadFile(path), kDocument);
  }
}

TEST_F(Envelope, GivesSecrecyNotIntegrity) {
  DerNode envelope = DerNode::Parse(PeerEncrypt(kDocument, {me}, "-noindef"));
  // The path leads through the wrapper and EnvelopedData to its encrypted content info, and there
  // to the ciphertext. The definite form asked for above matters, because a streamed ciphertext
  // would be split into segments and hold no bytes of its own here.
  envelope.At({1, 0, 2, 2}).content.front() ^= 1;
  const Decrypted changed = DecryptWhole(envelope.Encode());
  EXPECT_EQ(changed.errors, Codes{});
  Bytes expected = kDocument;
  expected.front() ^= 1;
  // Cipher feedback: the bit changes where it was changed, and the next block turns to garbage.
  ASSERT_EQ(changed.content.size(), kDocument.size());
  // Eight bytes are one block of this cipher. The first block comes out right except for the
  // flipped bit, and the difference from the expected content lies behind it.
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 8, changed.content.begin()));
  EXPECT_NE(changed.content, expected);
}

TEST_F(Envelope, TheReturningUpdateNeedsTheRecipientsInItsFirstChunk) {
  Bytes content;
  ASSERT_TRUE(Succeeded(InitDecodeMessage(nullptr)));
  // Fifty bytes end before the recipients do. The same envelope could be fed to
  // DecodeMessageUpdate in chunks of this size.
  EXPECT_EQ(Stream(Collecting(DecodeMessageUpdateReturnData, content), PeerEncrypt(kDocument, {me}), 50), 0);
  EXPECT_EQ(TakeErrors(), (Codes{12007, 12010}));
}

TEST_F(Envelope, AProtectedKeyOpensOnlyWithItsPin) {
  const Signer locked(root, {.key = KeyKind::GostXchA, .pin = L"secret", .install = true});
  const Bytes envelope = PeerEncrypt(kDocument, {locked});
  // The start does not notice a wrong PIN. It comes to light only when the recipients have been
  // read and the key is tried.
  ASSERT_TRUE(Succeeded(InitDecodeMessageWithPin(widePath.c_str(), L"wrong")));
  EXPECT_EQ(Stream(DecodeMessageUpdate, envelope, 7), 0);
  // Only the leading codes are compared, so more detail may follow them.
  EXPECT_THAT(TakeErrors(), StartsWithCodes({12007, 12004}));

  // The temporary string is gone at the end of this statement, while the key is opened later
  // during the stream. The start must therefore keep its own copy of the PIN.
  ASSERT_TRUE(Succeeded(InitDecodeMessageWithPin(widePath.c_str(), std::wstring(L"secret").c_str())));
  ASSERT_TRUE(Succeeded(Stream(DecodeMessageUpdate, envelope, 7)));
  EXPECT_EQ(DecodedCert(), locked.der);
  EXPECT_EQ(ReadFile(path), kDocument);
}

TEST_F(Envelope, AWrongPinIsWipedOnceTheKeyRefusedIt) {
  const Signer locked(root, {.key = KeyKind::GostXchA, .pin = L"secret", .install = true});
  const Bytes envelope = PeerEncrypt(kDocument, {locked});
  // Built here, so that no constant of the program holds it.
  std::array<wchar_t, 16> pin{};
  std::ranges::copy(std::wstring_view(L"wrong-4711"), pin.begin());
  ASSERT_TRUE(Succeeded(InitDecodeMessageWithPin(nullptr, pin.data())));
  // The whole envelope, but not yet marked as the last chunk: the operation goes on without a key.
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), envelope.size(), false)));
  EXPECT_FALSE(
      MemoryHolds({reinterpret_cast<const uint8_t*>(pin.data()), std::wcslen(pin.data()) * sizeof(wchar_t)}));
  EXPECT_EQ(DecodeMessageUpdate(nullptr, 0, true), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({12007, 12004}));
}

TEST_F(Envelope, NoCertificateIsGivenForAKeyThatDidNotDecrypt) {
  InstallCert(L"MY", peer.der);
  const Bytes envelope = PeerEncrypt(kDocument, {peer});
  ASSERT_TRUE(Succeeded(InitDecodeMessage(nullptr)));
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), envelope.size(), false)));
  // The certificate matches the recipient by name, but without its key nothing was decrypted, so
  // it must not be reported.
  EXPECT_EQ(DecodedCert(), Bytes());
}

TEST_F(Envelope, AnOutputThatCannotBeWrittenIsAFailure) {
  AddReceivers({me});
  // The directory does not exist, so the failure shows at the start, before any data is taken.
  EXPECT_EQ(InitEncodeMessage(L"missing/envelope"), 0);
  EXPECT_EQ(TakeErrors(), Codes{12000});
  EXPECT_EQ(InitDecodeMessage(L"missing/content"), 0);
  EXPECT_EQ(TakeErrors(), Codes{12006});

  AddReceivers({me});
  // Opening this device succeeds and every write to it fails, so the error comes from an update,
  // as 8003.
  ASSERT_TRUE(Succeeded(InitEncodeMessage(L"/dev/full")));
  EXPECT_EQ(Stream(EncodeMessageUpdate, kDocument), 0);
  EXPECT_EQ(TakeErrors(), (Codes{12008, 8003}));
  ASSERT_TRUE(Succeeded(InitDecodeMessage(L"/dev/full")));
  EXPECT_EQ(Stream(DecodeMessageUpdate, PeerEncrypt(kDocument, {me})), 0);
  EXPECT_EQ(TakeErrors(), (Codes{12007, 8003}));
  // Cleaning up after a failure deletes the output, but a device must not be deleted.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(Envelope, CiphertextInMemoryIsNeverDropped) {
  AddReceivers({peer});
  ASSERT_TRUE(Succeeded(InitEncodeMessage(nullptr)));
  // No file was named, and this update cannot return data. Accepting the last chunk would lose the
  // ciphertext, so it is refused.
  EXPECT_EQ(Stream(EncodeMessageUpdate, kDocument), 0);
  EXPECT_EQ(TakeErrors(), Codes{12008});

  Bytes envelope;
  AddReceivers({peer});
  ASSERT_TRUE(Succeeded(InitEncodeMessage(nullptr)));
  ASSERT_TRUE(Succeeded(EncodeMessageUpdate(kDocument.data(), kDocument.size(), false)));
  // What the plain update held back comes out here, so the two kinds of update may be mixed as
  // long as a returning one is last.
  ASSERT_TRUE(Succeeded(Collecting(EncodeMessageUpdateReturnData, envelope)(nullptr, 0, true)));
  EXPECT_EQ(PeerDecrypt(envelope, peer), kDocument);
}

TEST_F(Envelope, AFailureForgetsTheReceivers) {
  const std::pair<std::function<int()>, Codes> failures[] = {
      {[] { return AddReceiverCert(kDocument.data(), kDocument.size()); }, {12000, 12001, 14001}},
      {[] { return AddReceiverCert(nullptr, 1); }, {12000, 1006}},
      {[] { return EncodeMessageUpdate(kDocument.data(), 1, false); }, {12008}},
      {[] { return EncodeMessageUpdate(nullptr, 1, false); }, {12008, 1006}},
      {[] { return EncryptData(kDocument.data(), 1, nullptr, nullptr); }, {12008, 1006}}};
  // A receiver is added before each failing call. The start afterwards must fail for want of
  // receivers, so that a later document is not encrypted to a list left over from a failed
  // attempt.
  for (const auto& [call, codes] : failures) {
    AddReceivers({peer});
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(TakeErrors(), codes);
    EXPECT_EQ(InitEncodeMessage(nullptr), 0);
  }
}

TEST_F(Envelope, CancellingDeletesTheOutput) {
  AddReceivers({me});
  ASSERT_TRUE(Succeeded(InitEncodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(EncodeMessageUpdate(kDocument.data(), kDocument.size(), false)));
  // Unlike decrypted content, ciphertext is written under its final name from the start, so
  // cancelling has to remove it.
  EXPECT_TRUE(exists(path));
  CancelEncryptOperation();
  EXPECT_FALSE(exists(path));
  // The second cancel finds nothing to cancel and records 12008, while the first one recorded
  // nothing.
  CancelEncryptOperation();
  EXPECT_EQ(TakeErrors(), Codes{12008});

  const Bytes envelope = PeerEncrypt(kDocument, {me});
  // Cancelling is tried before any data, midway and after the last chunk. Even the finished file
  // is deleted as long as DecodedCert has not ended the operation.
  for (const size_t size : {size_t{0}, size_t{1500}, envelope.size()}) {
    ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
    ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), size, size == envelope.size())));
    CancelDecryptOperation();
    EXPECT_FALSE(exists(path));
  }
  CancelDecryptOperation();
  EXPECT_EQ(TakeErrors(), Codes{12007});
}

TEST_F(Envelope, AnOperationMayBeRestartedOnTheSameFile) {
  AddReceivers({me});
  ASSERT_TRUE(Succeeded(InitEncodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(EncodeMessageUpdate(kDocument.data(), 100, false)));
  // No receivers are added again: an unfinished operation has not used them up. The 100 bytes
  // already fed must not show in the new envelope.
  ASSERT_TRUE(Succeeded(InitEncodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(Stream(EncodeMessageUpdate, kDocument)));

  const Bytes envelope = ReadFile(path);
  ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), 1000, false)));
  ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
  // The one-call form leaves the stream alone, even when it fails.
  EXPECT_EQ(DecryptWhole({}).errors, (Codes{12007, 1006}));
  ASSERT_TRUE(Succeeded(Stream(DecodeMessageUpdate, envelope)));
  EXPECT_EQ(DecodedCert(), me.der);
  EXPECT_EQ(ReadFile(path), kDocument);
}

TEST_F(Envelope, TheCertificateIsNotGivenForAnEnvelopeCutShort) {
  const Bytes envelope = PeerEncrypt(kDocument, {me});
  for (const wchar_t* output : {widePath.c_str(), static_cast<const wchar_t*>(nullptr)}) {
    ASSERT_TRUE(Succeeded(InitDecodeMessage(output)));
    ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), 1500, false)));
    // Asking for the certificate tries to finish the operation. The envelope is incomplete, so
    // there is no certificate and no file.
    EXPECT_EQ(DecodedCert(), Bytes());
    EXPECT_EQ(TakeErrors(), (Codes{12007, 12007}));
    EXPECT_FALSE(exists(path));
  }
  // Without a last chunk, a whole envelope is still finished.
  ASSERT_TRUE(Succeeded(InitDecodeMessage(widePath.c_str())));
  ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), envelope.size(), false)));
  EXPECT_EQ(DecodedCert(), me.der);
  EXPECT_EQ(ReadFile(path), kDocument);
}

TEST(EnvelopeMemory, StaysFlatWhoeverTheRecipientIs) {
  const Parties parties(KeyKind::Rsa);
  // The content is 16 MiB and the heap may grow by an eighth of it, 2 MiB, so an operation that
  // gathered the message in memory would be caught.
  const Bytes content(size_t{16} << 20);
  // With the second receiver no key of ours fits, and the ciphertext must then be passed over and
  // not kept.
  for (const TestCert& receiver : {TestCert(parties.me), parties.peer}) {
    const Bytes envelope = PeerEncrypt(content, {receiver});
    ASSERT_TRUE(Succeeded(InitDecodeMessage(L"/dev/null")));
    // Measured after the envelope has been built and the operation started, so only what the
    // update adds is counted.
    const size_t before = HeapInUse();
    ASSERT_TRUE(Succeeded(DecodeMessageUpdate(envelope.data(), envelope.size(), false)));
    EXPECT_LT(HeapInUse(), before + content.size() / 8);
    CancelDecryptOperation();
  }
}

}  // namespace

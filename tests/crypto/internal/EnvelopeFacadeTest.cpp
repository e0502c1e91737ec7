/*
 * Checks enveloped messages in both directions against OpenSSL. Encryption runs from InitEncrypt
 * through EncryptUpdate calls, the last one flagged true. Decryption runs from InitDecrypt through
 * DecryptUpdate to FindSessionKey, which tries candidate certificates and yields the plaintext.
 * The output buffer is handed over at the init call and filled by later ones, so it has to live as
 * long as the envelope is in use.
 */
#include "crypto/contexts/CommonParams.h"
#include "tests/crypto/internal/OwnKey.h"
#include "tests/support/Pki.h"

namespace {

TEST(EnvelopeFacade, OpenSslOpensOursWithTheCipherOfTheFirstRecipient) {
  const Bytes content = SampleBytes(3000);
  for (const auto& [kind, cipher] : {std::pair{KeyKind::GostXchA, "GOST 28147-89"}, {KeyKind::Rsa, "aes-"}}) {
    SCOPED_TRACE(cipher);
    const TestCert recipient = TestCert::Root({.key = kind});
    Bytes message;
    CommonEncryptionParam envelope;
    // The decoded certificate is destroyed at the end of this statement, so the envelope cannot
    // lean on it during the updates.
    ASSERT_TRUE(Common::InitEncrypt(envelope, message, {TryDecode<Certificate>(recipient.der).get()}));
    // The cut at 1001 falls inside a cipher block for both 8-byte and 16-byte blocks, so a partial
    // block has to carry over to the second call.
    ASSERT_TRUE(Common::EncryptUpdate(envelope, ByteView(content).first(1001), false));
    ASSERT_TRUE(Common::EncryptUpdate(envelope, ByteView(content).subspan(1001), true));

    EXPECT_EQ(OpenSsl({"cms -decrypt -inform DER -in", message, "-inkey", recipient.keyFile, "-recip",
                       recipient.certFile}),
              content);
    EXPECT_TRUE(TryOpenSsl({"asn1parse -inform DER -in", message}).Says(cipher));
  }
}

TEST(EnvelopeFacade, NeedsARecipientWhoseKeyEncrypts) {
  Bytes message;
  CommonEncryptionParam envelope;
  EXPECT_FALSE(Common::InitEncrypt(envelope, message, {}));
  EXPECT_EQ(TakeErrors(), Codes{12002});

  const auto dsa = TryDecode<Certificate>(TestCert::Root({.key = KeyKind::Dsa}).der);
  const auto gost = TryDecode<Certificate>(TestCert::Root().der);
  // The same unusable DSA key is reported by position: 2002 as the first recipient, which settles
  // the cipher, and 4002 as a later one.
  EXPECT_FALSE(Common::InitEncrypt(envelope, message, {dsa.get(), gost.get()}));
  EXPECT_EQ(TakeErrors(), Codes{2002});
  EXPECT_FALSE(Common::InitEncrypt(envelope, message, {gost.get(), dsa.get()}));
  EXPECT_EQ(TakeErrors(), Codes{4002});
  // After a failed init the envelope takes no data, and the output stays empty.
  EXPECT_FALSE(Common::EncryptUpdate(envelope, {}, true));
  EXPECT_EQ(message, Bytes{});
}

TEST(EnvelopeFacade, TriesCandidatesUntilOneOpensTheMessage) {
  const Bytes content = SampleBytes(3000);
  const Bytes recipientDer = OwnKey({kGostProvider, L"recipient", L"пароль"}, ZORV_KEY_EXCHANGE).Certify();
  const Bytes bystanderDer = OwnKey({kGostProvider, L"bystander", nullptr}, ZORV_KEY_EXCHANGE).Certify();
  const auto recipient = TryDecode<Certificate>(recipientDer);
  const auto bystander = TryDecode<Certificate>(bystanderDer);
  const auto absent = TryDecode<Certificate>(TestCert::Root().der);
  // The same recipient thrice, since OpenSSL sorts them.
  const Bytes message = OpenSsl(
      {"cms -encrypt -binary -gost89 -outform DER -in", content, recipientDer, recipientDer, recipientDer});
  const RecipientCandidates candidates{{0, absent.get()}, {1, bystander.get()}, {2, recipient.get()}};

  Bytes plaintext;
  CommonEncryptionParam envelope;
  ASSERT_TRUE(Common::InitDecrypt(envelope, plaintext));
  ASSERT_TRUE(Common::DecryptUpdate(envelope, message, true));
  // The whole message is already in, yet no candidate opens it: one has no container, one holds a
  // different key, and the right one is locked by its PIN.
  EXPECT_FALSE(Common::FindSessionKey(envelope, candidates));
  EXPECT_EQ(TakeErrors(), (Codes{12005, 12005, 12004}));
  EXPECT_EQ(plaintext, Bytes{});

  // A failed search does not spoil the envelope. With the PIN set, the same call passes over the
  // first two candidates and returns 2.
  envelope.pin = StoredPin(L"пароль");
  EXPECT_EQ(Common::FindSessionKey(envelope, candidates), 2u);
  EXPECT_EQ(plaintext, content);
}

}  // namespace

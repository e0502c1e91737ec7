/*
 * Checks enveloped messages against OpenSSL as the other party. In the encoding tests the CryptMsg
 * encoder writes and OpenSSL decrypts; in the decoding tests OpenSSL writes and EnvelopeDecoder
 * reads, either directly or behind the CryptMsg calls. Messages go in as chunks of chosen sizes,
 * followed by a last update that closes them, and the key is offered along the way or after the
 * end. To test refusals and rare layouts, an envelope is parsed into a DER tree, edited at a fixed
 * index path and encoded again.
 */
#include <gmock/gmock.h>

#include "base/ByteSinks.h"
#include "base/Oids.h"
#include "platform/csp/CryptoApi.h"
#include "platform/csp/envelope/EnvelopeDecoder.h"
#include "platform/csp/keys/GostProviderKey.h"
#include "platform/csp/keys/RsaKey.h"
#include "platform/csp/providers/ProviderContext.h"
#include "tests/support/Chunks.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

using namespace csp;

const std::vector<size_t> kOddChunks = {1, 7, 1021, 64, 70001};
// One chunk larger than any input, so the data go in as a single piece.
const std::vector<size_t> kWhole = {SIZE_MAX};

/// The last update carries no data.
bool Feed(HCRYPTMSG message, ByteView data, const std::vector<size_t>& sizes) {
  const auto update = [&](ByteView chunk) { return CryptMsgUpdate(message, chunk, false); };
  return std::ranges::all_of(Chunks(data, sizes), update) && CryptMsgUpdate(message, {}, true);
}

std::optional<Bytes> Encrypt(const char* cipher, const std::vector<Bytes>& certificates, ByteView content,
                             const std::vector<size_t>& sizes = kOddChunks) {
  // Owns what `recipients` points into. When the vector grows only the owning handles move, so the
  // earlier pointers stay good.
  std::vector<CERT_CONTEXT_ptr> contexts;
  std::vector<const CERT_INFO*> recipients;
  for (const Bytes& der : certificates)
    recipients.push_back(contexts.emplace_back(CertCreateCertificateContext(der))->pCertInfo);
  Bytes envelope;
  const HCRYPTMSG_ptr encoder(CryptMsgOpenToEncode({cipher, recipients}, AppendingTo(envelope)));
  // Released before the first byte of content goes in, so the encoder must have taken all it needs
  // from the certificates when it was opened.
  contexts.clear();
  if (!encoder || !Feed(encoder.get(), content, sizes)) return std::nullopt;
  return envelope;
}

/// Offers the key after every chunk until it is taken.
std::optional<Bytes> Decrypt(ByteView envelope, const PrivateKey& key,
                             const std::vector<size_t>& sizes = kWhole) {
  Bytes content;
  EnvelopeDecoder decoder(AppendingTo(content));
  bool hasKey = false;
  for (const ByteView chunk : Chunks(envelope, sizes)) {
    if (!decoder.Update(chunk, false)) return std::nullopt;
    // Once the key is taken it is not offered again, since the decoder turns down a second offer.
    hasKey = hasKey || decoder.Decrypt(0, key);
  }
  if (!decoder.Update({}, true) || !hasKey) return std::nullopt;
  return content;
}

Bytes PeerDecrypt(const Bytes& envelope, const TestCert& recipient) {
  return OpenSsl({"cms -decrypt -binary -inform DER -in", envelope, "-recip", recipient.certFile, "-inkey",
                  recipient.keyFile});
}

Bytes PeerEncrypt(const char* options, const Bytes& content, const std::vector<Bytes>& certificates) {
  Command command = {"cms -encrypt -binary -outform DER", options, "-in", content};
  command.insert(command.end(), certificates.begin(), certificates.end());
  return OpenSsl(command);
}

/// A PEM certificate for a key that OpenSSL does not hold.
Bytes CertificateFor(const Bytes& publicKeyInfo) {
  static const std::string issuerKey = NewKeyFile(KeyKind::GostA);
  const Bytes publicKey = OpenSsl({"pkey -pubin -inform DER -in", publicKeyInfo});
  return OpenSsl({"x509 -new -subj /CN=Recipient -key", issuerKey, "-force_pubkey", publicKey});
}

struct OwnRecipient {
  static OwnRecipient Gost(GostCurve curve = GostCurve::XchA) {
    return {std::make_shared<GostContainerKey>(GostPrivateKey::Generate(curve))};
  }
  static OwnRecipient Rsa() { return {RsaPrivateKey::Generate(AT_KEYEXCHANGE, kRsaMinBits)}; }

  // Has to stay ahead of `certificate`, whose initialiser uses it: members are initialised in the
  // order of their declaration.
  PrivateKeyPtr key;
  Bytes certificate = CertificateFor(key->EncodePublicKey());
};

// The index paths follow CMS: child 1 of the outer sequence is the explicit [0] wrapper, and its
// child 0 is the EnvelopedData. Within that, 1 is the set of recipients and 2 the encrypted
// content with its algorithm, as long as no optional field is put in front.
DerNode& EnvelopedDataOf(DerNode& message) {
  return message.At({1, 0});
}

DerNode& EncryptedKeyOf(DerNode& message) {
  return EnvelopedDataOf(message).At({1, 0, 3});
}

DerNode& CipherOf(DerNode& message) {
  return EnvelopedDataOf(message).At({2, 1});
}

DerNode& CiphertextOf(DerNode& message) {
  return EnvelopedDataOf(message).At({2, 2});
}

using Edit = std::function<void(DerNode&)>;
using NamedEdits = std::vector<std::pair<const char*, Edit>>;

Bytes Edited(ByteView encoding, const Edit& edit) {
  DerNode node = DerNode::Parse(encoding);
  edit(node);
  return node.Encode();
}

// A GOST encrypted key is an octet string that itself holds DER, so it is parsed, edited and
// encoded on its own inside the outer tree. `edit` is captured by value because the returned
// function outlives the argument.
Edit InKeyTransport(const Edit& edit) {
  return [edit](DerNode& message) {
    EncryptedKeyOf(message).content = Edited(EncryptedKeyOf(message).content, edit);
  };
}

void ExpectRefusedAfterEach(const NamedEdits& edits, const Bytes& envelope, const PrivateKey& key) {
  // Without this, a refusal could come from a bad envelope or key and not from the edit.
  ASSERT_TRUE(Decrypt(envelope, key));
  for (const auto& [name, edit] : edits) {
    EXPECT_FALSE(Decrypt(Edited(envelope, edit), key, kWhole)) << name;
    EXPECT_FALSE(Decrypt(Edited(envelope, edit), key, {1})) << name << ", byte by byte";
  }
}

TEST(EnvelopeEncoding, OpenSslDecryptsForEveryKindOfRecipient) {
  std::vector<TestCert> recipients;
  std::vector<Bytes> certificates;
  for (const KeyKind kind :
       {KeyKind::GostA, KeyKind::GostB, KeyKind::GostC, KeyKind::GostXchA, KeyKind::GostXchB, KeyKind::Rsa}) {
    certificates.push_back(recipients.emplace_back(TestCert::Root({.key = kind})).der);
  }
  const Bytes content = SampleBytes(150001);
  // AES-256 can be used with GOST recipients since its key has the 32 bytes that their key wrap
  // takes.
  for (const char* cipher : {oid::kGost28147, oid::kAes256Cbc}) {
    const Bytes envelope = Encrypt(cipher, certificates, content).value();
    for (const TestCert& recipient : recipients) {
      EXPECT_TRUE(PeerDecrypt(envelope, recipient) == content)
          << cipher << ", key kind " << static_cast<int>(recipient.key);
    }
  }
}

TEST(EnvelopeEncoding, OpenSslDecryptsContentOfAwkwardSizes) {
  const TestCert gost = TestCert::Root();
  const TestCert rsa = TestCert::Root({.key = KeyKind::Rsa});
  // CryptoPro key meshing changes the GOST key every 1024 bytes, and 1025 goes one byte past that.
  // For AES, 0 and 1024 are whole blocks, so a full block of padding follows (1024 becomes 1040),
  // while 1025 becomes 1040 with 15 bytes of padding.
  for (const size_t size : {0, 1, 1024, 1025}) {
    const Bytes content = SampleBytes(size);
    for (const auto& [cipher, recipient] : {std::pair<const char*, const TestCert&>{oid::kGost28147, gost},
                                            {oid::kAes128Cbc, rsa},
                                            {oid::kAes192Cbc, rsa}}) {
      EXPECT_TRUE(PeerDecrypt(Encrypt(cipher, {recipient.der}, content).value(), recipient) == content)
          << cipher << ", " << size;
    }
  }
}

TEST(EnvelopeEncoding, GostEnvelopeHasTheEstablishedLayout) {
  const TestCert recipient = TestCert::Root({.key = KeyKind::GostXchA});
  const std::string keyAlgorithm = "301c06062a8503020213301206072a85030202240006072a850302021e01";
  // Matches hexadecimal digits, two for a byte. Updates of 127 and 128 bytes come out as segments
  // of their own, 047f with 254 digits and 048180 with 256. The closing 20 zeros are ten bytes,
  // the end marks of the five elements opened with the indefinite length 80.
  const std::string layout =
      "308006092a864886f70d010703a0803080020100"
      "31.*" +
      keyAlgorithm + "0481a73081a430280420.{64}0404.{8}a07806072a850302021f01a063" + keyAlgorithm +
      "0343000440.{128}0408.{16}"
      "308006092a864886f70d010701301d06062a850302021530130408.{16}06072a850302021f01a080"
      "047f.{254}048180.{256}0{20}";
  EXPECT_THAT(ToHex(Encrypt(oid::kGost28147, {recipient.der}, SampleBytes(255), {127, 128}).value()),
              testing::MatchesRegex(layout));
}

TEST(EnvelopeEncoding, RefusesWhatNoRecipientCouldOpen) {
  const Bytes gost = TestCert::Root().der;
  const Bytes offCurve = Edited(gost, [](DerNode& cert) { cert.At({0, 6, 1}).content.back() ^= 1; });
  const Bytes rsa = TestCert::Root({.key = KeyKind::Rsa}).der;
  EXPECT_FALSE(Encrypt(oid::kGost28147, {}, {}));
  // One bad recipient is enough to refuse the whole envelope, even after a good one.
  EXPECT_FALSE(Encrypt(oid::kGost28147, {gost, offCurve}, {}));
  EXPECT_FALSE(Encrypt(oid::kAes128Cbc, {rsa, gost}, {})) << "the key wrap takes 32 bytes";
  EXPECT_FALSE(Encrypt(oid::kTripleDesCbc, {rsa}, {}));
}

TEST(EnvelopeDecoding, ReadsOpenSslsGostOnEveryCurveAndParameterSet) {
  const std::pair<GostCurve, const char*> kCases[] = {
      {GostCurve::A, oid::kGostCipherSetB},       {GostCurve::B, oid::kGostCipherSetC},
      {GostCurve::C, oid::kGostCipherSetD},       {GostCurve::XchA, oid::kGostCipherSetA},
      {GostCurve::XchB, oid::kGostCipherTestSet},
  };
  const Bytes content = SampleBytes(75001);
  for (const auto& [curve, paramSet] : kCases) {
    const auto recipient = OwnRecipient::Gost(curve);
    // Chooses the cipher parameter set of OpenSSL's GOST engine, through the environment that the
    // command inherits.
    setenv("CRYPT_PARAMS", paramSet, 1);
    for (const char* options : {"-gost89", "-gost89 -stream"}) {
      const Bytes envelope = PeerEncrypt(options, content, {recipient.certificate});
      DerNode message = DerNode::Parse(envelope);
      // Makes sure that the setting took effect; otherwise all five cases could pass on one
      // default set.
      ASSERT_TRUE(CipherOf(message).At({1, 1}) == DerNode::Oid(paramSet));
      EXPECT_TRUE(Decrypt(envelope, *recipient.key, kOddChunks) == content) << paramSet << options;
    }
  }
}

TEST(EnvelopeDecoding, ReadsOpenSslsRsaWithEveryCipher) {
  const auto recipient = OwnRecipient::Rsa();
  for (const char* options : {"-aes128", "-aes192 -stream", "-aes256", "-des3 -stream"}) {
    for (const Bytes& content : {Bytes(), SampleBytes(32), SampleBytes(5001)}) {
      const Bytes envelope = PeerEncrypt(options, content, {recipient.certificate});
      EXPECT_TRUE(Decrypt(envelope, *recipient.key, {1}) == content) << options << content.size();
      EXPECT_TRUE(Decrypt(envelope, *recipient.key, kWhole) == content) << options << content.size();
    }
  }
}

TEST(EnvelopeDecoding, ReadsOptionalFieldsAndNestedSegments) {
  const auto recipient = OwnRecipient::Gost();
  const Bytes content = SampleBytes(2000);
  Bytes envelope = Edited(PeerEncrypt("-gost89", content, {recipient.certificate}), [](DerNode& message) {
    // The order of the edits matters. The ciphertext is found by index, so it is split before a
    // field goes in ahead of it, and the field at 3 goes in before the one at 1, which would shift
    // its position. The 2000 bytes are split into 700, 700 and 600, and the middle segment again
    // into pieces of 9.
    CiphertextOf(message).Segment(700);
    CiphertextOf(message)[1].Segment(9);
    EnvelopedDataOf(message).Insert(3, DerNode::Constructed(ber::Context(1), {}));
    EnvelopedDataOf(message).Insert(1, DerNode::Constructed(ber::Context(0), {}));
    message.SetIndefinite(true, 3);
  });
  Append(envelope, AsBytes("\r\n"));
  EXPECT_TRUE(Decrypt(envelope, *recipient.key, {1}) == content);
}

TEST(EnvelopeDecoding, HoldsNoContentBackOnceItHasTheKey) {
  const auto recipient = OwnRecipient::Gost();
  const Bytes content = SampleBytes(3000);
  const Bytes envelope = PeerEncrypt("-gost89", content, {recipient.certificate});
  DerNode message = DerNode::Parse(envelope);
  // The encrypted content is the last element, so taking its size off gives the offset at which
  // the recipients have been read in full. The key must be taken at just that byte, refused before
  // it, and refused afterwards as a second offer.
  const size_t recipientsEnd = envelope.size() - EnvelopedDataOf(message)[2].Encode().size();

  Bytes delivered;
  EnvelopeDecoder decoder(AppendingTo(delivered));
  for (size_t fed = 1; fed <= envelope.size(); ++fed) {
    ASSERT_TRUE(decoder.Update(ByteView(envelope).subspan(fed - 1, 1), fed == envelope.size()));
    ASSERT_EQ(decoder.Decrypt(0, *recipient.key), fed == recipientsEnd);
    // The ciphertext ends the envelope and is as long as the content, so with r bytes still to
    // come, 3000 - min(3000, r) must be out: none at r = 3000, one byte at r = 2999.
    ASSERT_EQ(delivered.size(), content.size() - std::min(content.size(), envelope.size() - fed));
  }
  EXPECT_TRUE(delivered == content);
  EXPECT_FALSE(decoder.Update({}, true));
}

TEST(EnvelopeDecoding, EveryTruncationFailsTheLastUpdate) {
  const auto recipient = OwnRecipient::Gost();
  for (const char* options : {"-gost89", "-gost89 -stream"}) {
    const Bytes envelope = PeerEncrypt(options, SampleBytes(20), {recipient.certificate});
    for (size_t size = 0; size < envelope.size(); ++size) {
      EnvelopeDecoder decoder([](ByteView) {});
      EXPECT_FALSE(decoder.Update(ByteView(envelope).first(size), true)) << size;
      // Some of the cuts leave the recipients whole, yet after the failed last update the key must
      // be refused too.
      EXPECT_FALSE(decoder.Decrypt(0, *recipient.key)) << size;
    }
  }
}

TEST(EnvelopeDecoding, DamagedGostEnvelopesAreRefused) {
  const auto recipient = OwnRecipient::Gost();
  const DerNode unknownSet = DerNode::Oid("1.2.643.7.1.2.5.1.1");
  const NamedEdits edits = {
      {"content type", [](DerNode& m) { m[0] = DerNode::Oid(oid::kSignedData); }},
      {"no content", [](DerNode& m) { EnvelopedDataOf(m)[2].Remove(2); }},
      {"no recipient", [](DerNode& m) { EnvelopedDataOf(m)[1].Remove(0); }},
      {"cipher", [](DerNode& m) { CipherOf(m)[0] = DerNode::Oid("1.2.643.2.2.22"); }},
      {"no cipher parameters", [](DerNode& m) { CipherOf(m).Remove(1); }},
      {"short IV",
       [](DerNode& m) {
         CipherOf(m).At({1, 0}).content.pop_back();
       }},
      {"content parameter set",
       [&](DerNode& m) {
         CipherOf(m).At({1, 1}) = unknownSet;
       }},
      {"wrapped key", InKeyTransport([](DerNode& t) {
         t.At({0, 0}).content[0] ^= 1;
       })},
      {"short MAC", InKeyTransport([](DerNode& t) {
         t.At({0, 1}).content.pop_back();
       })},
      {"no transport parameters", InKeyTransport([](DerNode& t) { t.Remove(1); })},
      {"wrap parameter set", InKeyTransport([&](DerNode& t) {
         t.At({1, 0}) = unknownSet;
       })},
      {"no ephemeral key", InKeyTransport([](DerNode& t) { t[1].Remove(1); })},
      {"point off the curve", InKeyTransport([](DerNode& t) {
         t.At({1, 1, 1}).content.back() ^= 1;
       })},
      {"short point", InKeyTransport([](DerNode& t) {
         t.At({1, 1, 1}).content.pop_back();
       })},
      {"short UKM", InKeyTransport([](DerNode& t) {
         t.At({1, 2}).content.pop_back();
       })},
      {"zero UKM", InKeyTransport([](DerNode& t) {
         t.At({1, 2}).content = Bytes(kGostUkmSize);
       })},
  };
  ExpectRefusedAfterEach(edits, PeerEncrypt("-gost89", SampleBytes(20), {recipient.certificate}),
                         *recipient.key);
}

TEST(EnvelopeDecoding, DamagedRsaEnvelopesAreRefused) {
  const auto recipient = OwnRecipient::Rsa();
  // For the padding entry, 20 bytes are padded to 32 with twelve bytes of value 12. In CBC,
  // flipping the top bit of ciphertext byte 15 flips it in plaintext byte 31, the last one, which
  // becomes 140, more than a block. The cut ciphertext has 31 bytes, and the AES-128 identifier
  // stands against a key of 32 bytes.
  const NamedEdits edits = {
      {"encrypted key", [](DerNode& m) { EncryptedKeyOf(m).content.back() ^= 1; }},
      {"key of another length", [](DerNode& m) { CipherOf(m)[0] = DerNode::Oid(oid::kAes128Cbc); }},
      {"short IV", [](DerNode& m) { CipherOf(m)[1].content.pop_back(); }},
      {"padding", [](DerNode& m) { CiphertextOf(m).content[15] ^= 0x80; }},
      {"part of a block", [](DerNode& m) { CiphertextOf(m).content.pop_back(); }},
      {"no block", [](DerNode& m) { CiphertextOf(m).content.clear(); }},
  };
  ExpectRefusedAfterEach(edits, PeerEncrypt("-aes256", SampleBytes(20), {recipient.certificate}),
                         *recipient.key);
}

/// A new container with an exchange key.
struct Container {
  Container(const wchar_t* name, const wchar_t* providerName, uint32_t type) {
    HCRYPTKEY_ptr key;
    EXPECT_TRUE(CryptAcquireContextW(provider.put(), name, providerName, type, CRYPT_NEWKEYSET));
    EXPECT_TRUE(CryptGenKey(provider.get(), AT_KEYEXCHANGE, 0, key.put()));
    certificate = CertificateFor(provider->UnlockedKey(AT_KEYEXCHANGE)->EncodePublicKey());
  }

  bool Open(HCRYPTMSG decoder, uint32_t index, uint32_t keySpec = AT_KEYEXCHANGE) const {
    return CryptMsgControl(decoder, CMSG_CTRL_DECRYPT, {provider.get(), keySpec, index});
  }

  HCRYPTPROV_ptr provider;
  Bytes certificate;
};

TEST(EnvelopeDecoding, RefusedKeysLeaveTheDecoderUsable) {
  const Container gost(L"gost", L"Zorv GOST Provider", PROV_GOST_2001);
  const Container otherGost(L"other gost", L"Zorv GOST Provider", PROV_GOST_2001);
  const Container rsa(L"rsa", L"Zorv RSA Provider", PROV_RSA_AES);
  const Container otherRsa(L"other rsa", L"Zorv RSA Provider", PROV_RSA_AES);
  const Bytes content = SampleBytes(3000);
  // DER puts the shorter entry, which is the GOST one, first.
  const Bytes envelope = PeerEncrypt("-gost89 -stream", content, {rsa.certificate, gost.certificate});

  for (const auto& [index, owner] : {std::pair{0U, &gost}, {1U, &rsa}}) {
    Bytes delivered;
    const HCRYPTMSG_ptr decoder(CryptMsgOpenToDecode(AppendingTo(delivered)));
    // The whole message, closing update included, goes in before any key, so the decoder has to
    // hold the ciphertext until one is taken.
    ASSERT_TRUE(Feed(decoder.get(), envelope, kOddChunks));
    // Refused in turn are other keys of both kinds, a key spec for which the container has no key,
    // the entry of the other recipient, and index 2, past the two entries. None of these may use
    // up the decoder or bring out content.
    EXPECT_FALSE(otherGost.Open(decoder.get(), index));
    EXPECT_FALSE(otherRsa.Open(decoder.get(), index));
    EXPECT_FALSE(owner->Open(decoder.get(), index, AT_SIGNATURE));
    EXPECT_FALSE(owner->Open(decoder.get(), 1 - index));
    EXPECT_FALSE(owner->Open(decoder.get(), 2));
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(owner->Open(decoder.get(), index));
    EXPECT_TRUE(delivered == content);
  }
}

TEST(EnvelopeDecoding, FailedOutputIsNeverFollowedBySuccess) {
  const auto recipient = OwnRecipient::Gost();
  EnvelopeDecoder decoder([](ByteView) { throw std::bad_alloc(); });
  ASSERT_TRUE(decoder.Update(PeerEncrypt("-gost89", SampleBytes(20), {recipient.certificate}), false));
  // The envelope is already in, so taking the key brings out the content at once and the sink's
  // exception leaves through Decrypt. The last update must then fail, or a caller could take
  // partial output for the whole.
  EXPECT_THROW(decoder.Decrypt(0, *recipient.key), std::bad_alloc);
  EXPECT_FALSE(decoder.Update({}, true));
}

}  // namespace

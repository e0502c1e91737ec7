// RSA and SHA-1 on a real module, against OpenSSL.
#include "base/Oids.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/runtime/TraceLog.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/SignedNodes.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Used twice below, once packed into the key generation flags and once as the signer's key size,
// so that both ways of making a key ask for the same length.
constexpr uint32_t kKeyBits = 2048;

// The fixture opens no session itself. A test calls hsm.Open() when it is ready, which lets it
// plant objects with the command-line tool beforehand. The destructor body runs before the members
// are destroyed, so the session is closed while hsm still exists.
class OnSoftHsm : public testing::Test {
 protected:
  ~OnSoftHsm() override { pkcs11CloseSession(); }

  // The PIN pointer belongs to hsm and the container pointer to the caller, so keep both strings
  // alive for as long as the returned record is in use.
  KeyParam RsaKey(const wchar_t* container) const {
    KeyParam key = NewKeyParam(KeyKind::Rsa, hsm.pin.c_str(), container);
    // The key length travels in the upper 16 bits of the flags, as with CryptGenKey: 2048 << 16 is
    // 0x08000000, which leaves the lower half free for flag bits.
    key.genKeyFlags = kKeyBits << 16;
    return key;
  }

  Signer NewSigner() const {
    return Signer(root, {.pin = hsm.pin, .cert = {.digest = "sha1"}, .keyBits = kKeyBits});
  }

  // The key file holds a private key. For "pubkey" OpenSSL exports just its public half, and for
  // another type the whole key, in both cases as DER. The ID is written in hex, so "01000000"
  // means four bytes.
  void Plant(const std::string& keyFile, const std::string& type, const std::string& id,
             const std::string& label = "planted") const {
    PlantDer(OpenSsl({type == "pubkey" ? "pkey -pubout" : "pkey", "-outform DER -in", keyFile}), type, id,
             label);
  }

  void PlantDer(const Bytes& key, const std::string& type, const std::string& id,
                const std::string& label) const {
    hsm.Tool({"--write-object", key, "--type", type, "--id", id, "--label", label, "--usage-sign"});
  }

  // Members are built in this order and destroyed in reverse, so the token is there before the
  // certificate and the content, and goes last.
  const SoftHsm hsm;
  // SHA-1 is asked for explicitly here and in the CRLs and issued certificates below, because the
  // default tables have no row for SHA-256.
  const TestCert root = TestCert::Root({.key = KeyKind::Rsa, .digest = "sha1"});
  const Bytes content = SampleBytes(5000);
};

// Checks the request's own signature, which proves possession of the private key, then returns the
// public key as PEM text. That text can be compared directly with what "x509 -pubkey" or "pkey
// -pubout" prints.
Bytes PublicKeyIn(ByteView request) {
  EXPECT_TRUE(TryOpenSsl({"req -verify -noout -inform DER -in", request}).Says("verify OK"));
  return OpenSsl({"req -pubkey -noout -inform DER -in", request});
}

TEST_F(OnSoftHsm, OpenSslAcceptsRequestsAndSignatures) {
  hsm.Open();
  const Signer signer = NewSigner();
  EXPECT_EQ(VerifiedByOpenSsl(Sign(signer, content), root), content);

  KeyParam existing = RsaKey(signer.container.c_str());
  // With no new key and no generation section, the request has to be signed by the key already in
  // the container. The comparison with the certificate's public key shows that no other key was
  // used.
  existing.createNew = false;
  existing.keyGenSection = nullptr;
  Bytes request;
  ASSERT_TRUE(Succeeded(TryRequest(existing, &request)));
  EXPECT_EQ(PublicKeyIn(request), OpenSsl({"x509 -pubkey -noout -in", signer.certFile}));
}

TEST_F(OnSoftHsm, ASha1SignerNamesItsCertificateInTheFirstFormOfTheAttribute) {
  Trust(root);
  InstallCrl(root.Crl({.digest = "sha1"}));
  hsm.Open();
  const Signer signer = NewSigner();
  const Bytes message = Sign(signer, content);
  // With -cades OpenSSL also checks the signing certificate attribute, which a plain cms -verify
  // would not look at.
  EXPECT_EQ(OpenSsl({"cms -verify -cades -binary -inform DER -in", message, "-CAfile", root.certFile}),
            content);
  EXPECT_TRUE(Verify(message).AllValid());

  // The expected value is built by hand. The hash covers the whole DER certificate, and the three
  // sequences are, from the inside, the certificate identifier, the list of identifiers and the
  // attribute value. An issuer and serial number beside the hash would make the comparison fail.
  const DerNode certHash = DerNode::Primitive(kOctetsTag, OpenSsl({"dgst -sha1 -binary", signer.der}));
  EXPECT_EQ(DerNode::Parse(message).WithOid(oid::kSigningCertificate),
            AttributeNode(oid::kSigningCertificate, Sequence({Sequence({Sequence({certHash})})})));
}

TEST_F(OnSoftHsm, VerifiesWhatOpenSslSigned) {
  Trust(root);
  InstallCrl(root.Crl({.digest = "sha1"}));
  Bytes message = PeerSigned(root.Issue({.digest = "sha1"}), content, "-nodetach -md sha1");
  hsm.Open();
  const Verification outcome = Verify(message);
  EXPECT_TRUE(outcome.AllValid()) << outcome;

  // In a DER message without unsigned attributes the signature value comes last, so flipping one
  // bit there spoils the signature while lengths and structure stay readable.
  message.back() ^= 1;
  EXPECT_FALSE(Verify(message).Signer().signatureValid);
}

TEST_F(OnSoftHsm, ADigestThatTheTablesCannotMakeIsAnUnsupportedAlgorithm) {
  Trust(root);
  InstallCrl(root.Crl({.digest = "sha1"}));
  // The certificate itself keeps SHA-1, so the message digest is the one thing the tables cannot
  // make.
  const TestCert signer = root.Issue({.digest = "sha1"});
  const Bytes attached = PeerSigned(signer, content, "-nodetach -md sha256");
  const Bytes detached = PeerSigned(signer, content, "-md sha256");
  hsm.Open();
  // The default tables have no row for SHA-256: no verdict, and no broken signature either.
  for (const Verification& outcome :
       {Verify(attached), VerifyStreamed(1000, attached), Verify(detached, content)}) {
    EXPECT_FALSE(outcome.completed) << outcome;
    EXPECT_THAT(outcome.codes, testing::Contains(1007)) << outcome;
  }
}

// A PKCS #11 session runs one digest operation at a time, yet here a file hash stays open across
// two signing streams. Each must end with the digest of its own bytes.
TEST_F(OnSoftHsm, HashesOfOneSessionDoNotDisturbEachOther) {
  hsm.Open();
  const Signer signer = NewSigner();
  const Bytes other = SampleBytes(3000, 2);
  ASSERT_TRUE(Succeeded(InitHashFile(oid::kSha1)));
  // The first 1000 of 3000 bytes; the other 2000 follow while the second signing is 100 bytes into
  // its content.
  ASSERT_TRUE(Succeeded(UpdateHashFile(other.data(), 1000)));

  StartSigning(signer, 0, L"signed");
  ASSERT_TRUE(Succeeded(CryptMessageUpdate(content.data(), 100, false)));
  // Cancelling must drop the signing stream alone. The file hash has to survive, and the same
  // output name must be usable again at once.
  CancelCreateEdsOperation();

  StartSigning(signer, 0, L"signed");
  ASSERT_TRUE(Succeeded(CryptMessageUpdate(content.data(), 100, false)));
  ASSERT_TRUE(Succeeded(UpdateHashFile(other.data() + 1000, 2000)));
  FeedSigning(ByteView(content).subspan(100));
  EXPECT_EQ(VerifiedByOpenSsl(ReadFile("signed"), root), content);

  const Bytes digest = FinishHash();
  EXPECT_EQ(digest, OpenSsl({"dgst -sha1 -binary", other}));
  // Signing a ready digest relies on a login made beforehand, and a signature ends that login, so
  // it is made just before the call.
  ASSERT_TRUE(Succeeded(pkcs11Login(hsm.pin.c_str(), 1)));
  EXPECT_EQ(VerifiedByOpenSsl(Attach(SignDigest(signer, digest, ZORV_SIGN_DETACHED), other), root), other);
  EXPECT_EQ(VerifiedByOpenSsl(Sign(signer, content), root), content);
}

TEST_F(OnSoftHsm, WorkThatLostItsSessionOrLoginSaysSo) {
  hsm.Open();
  const Signer signer = NewSigner();
  const Bytes digest = OpenSsl({"dgst -sha1 -binary", content});
  MustSucceed(pkcs11Login(signer.Pin(), 1));
  SignDigest(signer, digest);
  OutBuffer out;
  // The same digest and certificate worked a moment ago. Only the login is gone, so the codes must
  // point to that.
  EXPECT_TRUE(FailedWith(SignHash(digest.data(), digest.size(), signer.der.data(), signer.der.size(), 0,
                                  nullptr, &out.data, &out.size),
                         {70048, 71045}))
      << "the signature ended the login";

  const std::pair<const char*, std::function<int()>> kStreams[] = {
      {"signing", [&] { return CryptMessageUpdate(content.data(), content.size(), true); }},
      {"hashing", [&] { return UpdateHashFile(content.data(), content.size()); }},
  };
  // Both streams are started in each pass but just one is resumed, so the error taken afterwards
  // belongs to the stream named in the trace. The session is reopened each time because the
  // previous pass closed it.
  for (const auto& [name, resume] : kStreams) {
    SCOPED_TRACE(name);
    hsm.Open();
    StartSigning(signer, 0, L"signed");
    MustSucceed(InitHashFile(oid::kSha1));
    MustSucceed(CryptMessageUpdate(content.data(), 100, false));
    MustSucceed(UpdateHashFile(content.data(), 100));
    pkcs11CloseSession();
    EXPECT_FALSE(resume());
    EXPECT_THAT(TakeErrors(), testing::Contains(71030)) << "the session was closed";
    CancelCreateEdsOperation();
  }
}

TEST_F(OnSoftHsm, EmptyInputHashes) {
  hsm.Open();
  ASSERT_TRUE(Succeeded(InitHashFile(oid::kSha1)));
  // Finishing without a single update must give the digest of zero bytes, not an error.
  EXPECT_EQ(FinishHash(), FromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
  EXPECT_TRUE(FailedWith(InitHashFile(oid::kSha256), {1007})) << "the default tables have no row for it";
}

TEST_F(OnSoftHsm, APlantedPrivateKeySurvivesGenerationAndDeletion) {
  // This private key has no public key beside it. Generation must still see that ID 01000000 is
  // taken and go on to 02000000; a shared ID would tie the planted key to the new pair.
  Plant(root.keyFile, "privkey", "01000000");
  hsm.Open();
  Bytes request;
  ASSERT_TRUE(Succeeded(TryRequest(RsaKey(L"ключ"), &request)));
  // Called for its check of the request's signature; the returned key is not needed.
  PublicKeyIn(request);
  EXPECT_THAT(hsm.Tool({"--list-objects --type pubkey"}),
              testing::AllOf(HasSubstr("ключ"), HasSubstr("02000000")));

  const DeviceInfo device{L"", L"ключ", hsm.pin.c_str()};
  EXPECT_TRUE(Succeeded(DeleteContainer(&device)));
  EXPECT_THAT(hsm.Tool({"--list-objects"}), testing::AllOf(HasSubstr("planted"), Not(HasSubstr("ключ"))));
  // A second deletion finds nothing under the name and must say so, instead of succeeding or
  // taking the planted key.
  EXPECT_TRUE(FailedWith(DeleteContainer(&device), {70049}));
}

TEST_F(OnSoftHsm, NoWayOfSigningHandsOutASignatureByAnotherKeyThanTheCertificates) {
  hsm.Open();
  const Signer signer = NewSigner();
  const std::string container = Narrow(signer.container);
  const Bytes digest = OpenSsl({"dgst -sha1 -binary", content});
  // Each gives whether it made a signature, and what it wrote.
  const std::pair<const char*, std::function<std::pair<bool, Bytes>()>> kWays[] = {
      {"SignData",
       [&] {
         OutBuffer out;
         const int made = SignData(content.data(), content.size(), signer.der.data(), signer.der.size(),
                                   signer.Pin(), nullptr, ZORV_SIGN_IN_MEMORY, &out.data, &out.size);
         return std::pair(made == 1, out.bytes());
       }},
      {"SignHash",
       [&] {
         // Needed on each run, since SignHash has no PIN parameter and a signature ends the login.
         MustSucceed(pkcs11Login(signer.Pin(), 1));
         OutBuffer out;
         const int made = SignHash(digest.data(), digest.size(), signer.der.data(), signer.der.size(), 0,
                                   nullptr, &out.data, &out.size);
         // The content is put into the detached signature so that one check fits all three ways. A
         // call that wrote nothing gives empty bytes.
         return std::pair(made == 1, out.data ? Attach(out.bytes(), content) : Bytes());
       }},
      {"streamed",
       [&] {
         // Removes what an earlier run left, so that the file's existence and content speak for
         // this run alone.
         std::filesystem::remove("streamed");
         const bool made = InitCreateEdsWithPin(signer.der.data(), signer.der.size(), L"streamed", nullptr, 0,
                                                signer.Pin()) &&
                           CryptMessageUpdate(content.data(), content.size(), false) &&
                           CryptMessageUpdate(nullptr, 0, true);
         return std::pair(made, std::filesystem::exists("streamed") ? ReadFile("streamed") : Bytes());
       }},
  };
  // Goes from certificate to PEM to DER, the form PlantDer writes. It is taken from the
  // certificate, so it does not depend on the token objects deleted below.
  const Bytes genuinePublicKey = OpenSsl(
      {"pkey -pubin -outform DER -in", ScratchFile(OpenSsl({"x509 -pubkey -noout -in", signer.certFile}))});
  // The order matters, because each tampering works on what the previous one left. After the last,
  // the certificate's public key exists only under 0a0b0c0d, where its ID leads to the root's
  // private key.
  const std::pair<const char*, std::function<void()>> kTamperings[] = {
      {"none", [] {}},
      {"another private key under the pair's ID and label",
       [&] {
         hsm.Tool({"--delete-object --type privkey --id 01000000"});
         Plant(root.keyFile, "privkey", "01000000", container);
       }},
      {"a copy of the public key under another ID",
       [&] {
         hsm.Tool({"--delete-object --type pubkey --id 01000000"});
         PlantDer(genuinePublicKey, "pubkey", "0a0b0c0d", "copy");
         Plant(root.keyFile, "privkey", "0a0b0c0d", "copy");
       }},
  };
  for (const auto& [tampering, tamper] : kTamperings) {
    tamper();
    for (const auto& [way, sign] : kWays) {
      SCOPED_TRACE(std::string(tampering) + ", " + way);
      const auto [made, written] = sign();
      // The untouched token must sign in all three ways first. Otherwise the refusals that follow
      // could have some unrelated cause.
      if (std::string_view(tampering) == "none") {
        ASSERT_TRUE(made);
        EXPECT_EQ(VerifiedByOpenSsl(written, root), content);
        continue;
      }
      EXPECT_FALSE(made);
      EXPECT_THAT(TakeErrors(), testing::Contains(70054)) << "the token signed with another key";
      // A stream has written the content as it went, but never a signature.
      if (std::string_view(way) == "streamed") {
        EXPECT_FALSE(
            TryOpenSsl({"cms -verify -binary -inform DER -in", written, "-CAfile", root.certFile}).ok());
      } else {
        EXPECT_EQ(written, Bytes());
      }
    }
  }
}

TEST_F(OnSoftHsm, WithTheProvidersLeftOutTheTokenChecksItsSignatureWithTheCertificatesKey) {
  hsm.Open();
  const Signer signer = NewSigner();
  const wchar_t* const others[] = {kGostProviderName};
  SetTrustedCSP(others, 1);
  const Bytes message = Sign(signer, content);
  // Resets the list straight after signing and before the check, so that the setting does not
  // carry over into other tests.
  SetTrustedCSP(nullptr, 0);
  EXPECT_EQ(VerifiedByOpenSsl(message, root), content);
}

TEST_F(OnSoftHsm, AGeneratedPrivateKeyIsSensitiveAndNeverExtractable) {
  hsm.Open();
  ASSERT_TRUE(Succeeded(TryRequest(RsaKey(L"kept"))));
  // PKCS #11 keeps the "always" and "never" attributes true only for a key that has had these
  // properties since it was generated on the token, so they say more than the current flags do.
  EXPECT_THAT(
      hsm.Tool({"--list-objects --type privkey"}),
      testing::AllOf(HasSubstr("kept"),
                     testing::ContainsRegex("Access: +sensitive, always sensitive, never extractable")));
}

TEST_F(OnSoftHsm, ANameThatTwoKeysCarryNamesNoContainer) {
  hsm.Open();
  const Signer signer = NewSigner();
  const DeviceInfo device = signer.Device();
  KeyParam existing = RsaKey(signer.container.c_str());
  existing.createNew = false;
  existing.keyGenSection = nullptr;
  const std::pair<const char*, std::function<int()>> kCalls[] = {
      {"DeleteContainer", [&] { return DeleteContainer(&device); }},
      {"CreateCertRequest", [&] { return TryRequest(existing); }},
      {"GetCertFromDevice",
       [&] {
         OutBuffer cert;
         return GetCertFromDevice(&device, &cert.data, &cert.size);
       }},
  };
  // The duplicates add up: the first pass doubles only the private key's name, the second the
  // public key's as well. One doubled half must be enough for refusal.
  for (const char* type : {"privkey", "pubkey"}) {
    Plant(root.keyFile, type, "aabbccdd", Narrow(signer.container));
    const std::string objects = hsm.Tool({"--list-objects"});
    for (const auto& [name, call] : kCalls) {
      SCOPED_TRACE(std::string(type) + " " + name);
      EXPECT_TRUE(FailedWith(call(), {70055}));
    }
    // The listing from before the calls must still match, so a refused call has neither deleted
    // nor created an object.
    EXPECT_EQ(hsm.Tool({"--list-objects"}), objects);
  }
  EXPECT_EQ(VerifiedByOpenSsl(Sign(signer, content), root), content) << "the certificate still finds its key";
}

TEST_F(OnSoftHsm, AnImportedPairOpensByItsName) {
  // Both halves share a six-byte ID, unlike the four-byte ones of generated pairs, so opening by
  // name must not depend on the ID's length.
  for (const char* type : {"privkey", "pubkey"}) Plant(root.keyFile, type, "aabbccddeeff");
  hsm.Open();
  const KeyParam key{.containerName = L"planted", .pin = hsm.pin.c_str()};
  Bytes request;
  ASSERT_TRUE(Succeeded(TryRequest(key, &request)));
  EXPECT_EQ(PublicKeyIn(request), OpenSsl({"pkey -pubout -in", root.keyFile}));
}

TEST_F(OnSoftHsm, DescribesItselfAsAProvider) {
  Plant(root.keyFile, "pubkey", "01");
  hsm.Open();
  const auto described = [] { return Occurrences("getAlgorithmInfoByMechanism() leave", ReadText(LogOf())); };
  const size_t describedBefore = described();
  OutRecord<CryptoProvParam, FreeCryptoProvParam> provider;
  ASSERT_TRUE(Succeeded(GetCryptoProvParam(L"any name", &provider.pointer)));
  EXPECT_EQ(provider->provType, 75);
  // The log gains one such line for each description of a mechanism. Equality with the algorithm
  // count means that none was described twice or left out of the result.
  EXPECT_EQ(described() - describedBefore, provider->algCount);
  // The lone public key planted above is enough to count as a container.
  ASSERT_EQ(provider->containerCount, 1u);
  EXPECT_STREQ(provider->containers[0], L"planted");

  std::map<uint32_t, const CPAlgInfo*> algs;
  for (const CPAlgInfo* alg : std::span(provider->algs, provider->algCount)) algs[alg->algId] = alg;
  const struct {
    uint32_t mechanism;
    uint32_t kind;
    const char* name;
    const char* oid;
  } kExpected[] = {
      {CKM_RSA_PKCS_KEY_PAIR_GEN, ZORV_ALG_KEY_GENERATION, "CKM_RSA_PKCS_KEY_PAIR_GEN", oid::kRsa},
      {CKM_RSA_PKCS, ZORV_ALG_SIGNATURE, "CKM_RSA_PKCS", oid::kRsa},
      {CKM_RSA_PKCS_OAEP, ZORV_ALG_ENCRYPTION, "CKM_RSA_PKCS_OAEP", nullptr},
      {CKM_SHA_1, ZORV_ALG_HASH, "CKM_SHA_1", oid::kSha1},
      {CKM_DH_PKCS_DERIVE, ZORV_ALG_KEY_EXCHANGE, nullptr, nullptr},
      {CKM_AES_KEY_GEN, ZORV_ALG_OTHER, nullptr, nullptr},
  };
  for (const auto& [mechanism, kind, name, oid] : kExpected) {
    SCOPED_TRACE(mechanism);
    // at() throws for a mechanism missing from the description, which fails the test instead of
    // dereferencing null.
    const CPAlgInfo& alg = *algs.at(mechanism);
    EXPECT_EQ(alg.kind, kind);
    // EXPECT_STREQ accepts a null expectation only against a null pointer, so for the last two
    // rows an empty name would fail.
    EXPECT_STREQ(alg.name, name);
    EXPECT_STREQ(alg.longName, name);
    EXPECT_STREQ(alg.oid, oid);
    EXPECT_EQ(alg.defaultLen, alg.maxLen);
  }
}

}  // namespace

// The providers' hashes, signatures and key transport against OpenSSL.
#include <openssl/err.h>

#include "base/Oids.h"
#include "platform/csp/keys/RsaKey.h"
#include "platform/csp/providers/ProviderContext.h"
#include "tests/csp/internal/ProviderHelpers.h"

namespace {

// Ties a provider and hash to the OpenSSL option for the same digest and to the kind of key the
// peer needs.
struct Scheme {
  TestProvider provider;
  const char* digestOption;
  KeyKind keyKind;
};

const Scheme kSchemes[] = {
    {kGost, "-md_gost94", KeyKind::GostA},
    {kRsa, "-sha256", KeyKind::Rsa},
    {{kRsa.name, kRsa.type, CALG_SHA1}, "-sha1", KeyKind::Rsa},
    {{kRsa.name, kRsa.type, CALG_SHA_384}, "-sha384", KeyKind::Rsa},
    {{kRsa.name, kRsa.type, CALG_SHA_512}, "-sha512", KeyKind::Rsa},
};

Bytes PublicKeyOf(const std::string& keyFile) {
  return OpenSsl({"pkey -pubout -outform DER -in", keyFile});
}

// OpenSSL hashes and signs in one step. Its RSA and GOST signatures come in the opposite byte
// order to the provider's, so callers reverse them.
Bytes PeerSignature(const std::string& keyFile, const char* digestOption) {
  return OpenSsl({"dgst", digestOption, "-sign", keyFile, kMessage});
}

// The signature must be valid and have at least four bytes. After that one success, it must fail
// for other data of the same length, and so must a flipped bit, an extra byte, a missing byte,
// zeros and nothing at all.
void ExpectOnlyThisVerifies(const TestProvider& provider, ByteView key, const Bytes& signature) {
  EXPECT_TRUE(Verifies(provider, key, signature));
  EXPECT_FALSE(Verifies(provider, key, signature, SampleBytes(1000, 2)));
  Bytes flipped = signature;
  flipped[3] ^= 1;
  Bytes longer = signature;
  longer.push_back(0);
  const Bytes shorter(signature.begin(), signature.end() - 1);
  for (const Bytes& wrong : {flipped, longer, shorter, Bytes(signature.size()), Bytes()}) {
    EXPECT_FALSE(Verifies(provider, key, wrong)) << ToHex(wrong);
  }
}

TEST(ProviderHashes, MatchThePeerAndEndWhenRead) {
  for (const auto& [kind, option, keyKind] : kSchemes) {
    SCOPED_TRACE(option);
    // The hash outlives the caller's reference to its provider.
    const HCRYPTHASH_ptr hash = HashOf(Verifier(kind), kind.hash, ByteView(kMessage).first(77));
    uint32_t length = 0;
    // Asking for the size alone must not finish the hash, as the next line still adds data.
    ASSERT_TRUE(CryptGetHashParam(hash.get(), HP_HASHVAL, nullptr, &length));
    // The message arrives as 77 and 923 bytes. As 77 is no multiple of 32, 64 or 128, a partly
    // filled block has to be carried over between the calls.
    ASSERT_TRUE(CryptHashData(hash.get(), ByteView(kMessage).subspan(77)));
    // The buffer gets the full size and the variable then drops by one: for SHA-256, 32 bytes of
    // room but a stated 31. The next call must fail and write 32 back, because the call after it
    // passes the variable on unchanged.
    Bytes value(length--);
    EXPECT_FALSE(CryptGetHashParam(hash.get(), HP_HASHVAL, value.data(), &length));
    ASSERT_TRUE(CryptGetHashParam(hash.get(), HP_HASHVAL, value.data(), &length));
    EXPECT_EQ(value, OpenSsl({"dgst -binary", option, kMessage}));
    // Reading the value closed the hash, so it takes no more data.
    EXPECT_FALSE(CryptHashData(hash.get(), kMessage));
    EXPECT_FALSE(CryptSetHashParam(hash.get(), HP_HASHVAL, Bytes(length - 1)));
  }
  // The first algorithm is a hash that the GOST provider lacks, the second a signature algorithm
  // and no hash at all.
  EXPECT_FALSE(HashOf(Verifier(kGost), CALG_SHA1, kMessage));
  EXPECT_FALSE(HashOf(Verifier(kRsa), CALG_RSA_SIGN, kMessage));
  // Keyless contexts must leave nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(".local"));
}

TEST(ProviderSignatures, ThePeerVerifiesOursFromEitherKeySpec) {
  for (const uint32_t keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    // The container is called "1" or "2" after the key spec. GOST and RSA use the same name
    // without getting in each other's way.
    const std::wstring name = std::to_wstring(keySpec);
    ASSERT_TRUE(NewKey(kGost, name, "", keySpec) && NewKey(kRsa, name, "", keySpec));
    for (const auto& [kind, option, keyKind] : kSchemes) {
      SCOPED_TRACE(option);
      const HCRYPTPROV_ptr provider = Acquire(kind, name);
      const ProcessResult result =
          TryOpenSsl({"dgst", option, "-keyform DER -verify", ExportKey(provider, keySpec), "-signature",
                      Reversed(SignMessage(provider, kind.hash, keySpec)), kMessage});
      EXPECT_TRUE(result.Says("Verified OK")) << result;
      // The two specs add up to 3, so subtracting one gives the other. The container holds no key
      // there, and signing must fail.
      EXPECT_EQ(SignMessage(provider, kind.hash, AT_KEYEXCHANGE + AT_SIGNATURE - keySpec), Bytes());
    }
    const auto describe = [&](const TestProvider& kind) {
      return TryOpenSsl(
          {"pkey -pubin -inform DER -text -noout -in", ExportKey(Acquire(kind, name), keySpec)});
    };
    // For GOST the key spec decides the curve: XchA for key exchange, A for signatures.
    EXPECT_TRUE(describe(kGost).Says(keySpec == AT_KEYEXCHANGE ? "-XchA-" : "-A-"));
    EXPECT_TRUE(describe(kRsa).Says("2048 bit"));
  }
}

TEST(ProviderSignatures, WeVerifyThePeersAndNothingElse) {
  for (const auto& [kind, option, keyKind] : kSchemes) {
    SCOPED_TRACE(option);
    const std::string keyFile = NewKeyFile(keyKind);
    ExpectOnlyThisVerifies(kind, PublicKeyOf(keyFile), Reversed(PeerSignature(keyFile, option)));
  }
}

// OpenSSL gives a DER sequence of two integers, whereas the provider takes two 20-byte numbers
// side by side, each lowest byte first.
TEST(ProviderSignatures, DsaTakesBothNumbersReversed) {
  const std::string keyFile = NewKeyFile(KeyKind::Dsa);
  // Several, so that numbers with and without the top bit occur.
  for (int round = 0; round < 6; ++round) {
    const Bytes der = PeerSignature(keyFile, "-sha1");
    Bytes signature;
    for (const ByteView number : csp::ReadIntegers(der, 2)) {
      Bytes half = Reversed(number);
      // After reversal the high end comes last. A leading zero byte, which DER adds when the top
      // bit is set, is therefore cut off here, and a number of 19 bytes gains the zero it lacks.
      half.resize(20);
      Append(signature, half);
    }
    ExpectOnlyThisVerifies(kDsa, PublicKeyOf(keyFile), signature);
  }
  EXPECT_FALSE(Acquire(kDsa, L"key", CRYPT_NEWKEYSET));
}

TEST(ProviderKeys, ForeignAndMalformedKeysAreNotImported) {
  const Bytes rsa = PublicKeyOf(NewKeyFile(KeyKind::Rsa));
  const Bytes gost = PublicKeyOf(NewKeyFile(KeyKind::GostB));
  const Bytes dsa = PublicKeyOf(NewKeyFile(KeyKind::Dsa));
  // Wraps any key bytes under the RSA identifier, so malformed keys reach the provider inside a
  // well-formed outer structure.
  const auto rsaWith = [](const char* hex, uint32_t unusedBits = 0) {
    return csp::EncodePublicKeyInfo({{oid::kRsa}, {FromHex(hex), unusedBits}});
  };
  // The last byte belongs to the point, so the encoding still parses and only the check against
  // the curve can refuse it.
  Bytes offCurve = gost;
  offCurve.back() ^= 1;
  // The accepted RSA row is the pattern for the malformed ones after it: since it passes, its
  // small size cannot be why they fail. The last row keeps a good DSA key but leaves out its
  // parameters.
  const struct {
    const char* name;
    TestProvider provider;
    Bytes key;
    bool imported;
  } cases[] = {
      {"GOST", kGost, gost, true},
      {"RSA", kRsa, rsaWith("3006 020155 020103"), true},
      {"RSA as GOST", kGost, rsa, false},
      {"GOST as RSA", kRsa, gost, false},
      {"RSA as DSA", kDsa, rsa, false},
      {"off the curve", kGost, offCurve, false},
      {"exponent 1", kRsa, rsaWith("3007 020155 02020001"), false},
      {"modulus 0", kRsa, rsaWith("3006 020100 020103"), false},
      {"no exponent", kRsa, rsaWith("3003 020155"), false},
      {"cut", kRsa, rsaWith("3006 020155 0201"), false},
      {"unused bits", kRsa, rsaWith("3006 020155 020103", 1), false},
      {"inherited parameters", kDsa,
       csp::EncodePublicKeyInfo({{oid::kDsa}, csp::ParsePublicKeyInfo(dsa)->bits}), false},
  };
  for (const auto& [name, provider, key, imported] : cases) {
    EXPECT_EQ(static_cast<bool>(ImportKey(Verifier(provider), key)), imported) << name;
  }
}

TEST(ProviderKeys, RsaTransportsKeysToAndFromThePeer) {
  const Bytes secret = SampleBytes(32);
  const std::string keyFile = NewKeyFile(KeyKind::Rsa);
  const Bytes peerKey = PublicKeyOf(keyFile);
  // Encrypts with the key class directly, and its output goes to OpenSSL without a change of byte
  // order.
  const auto sent = csp::RsaPublicKey::Import(csp::ParsePublicKeyInfo(peerKey)->Record())->Encrypt(secret);
  EXPECT_EQ(OpenSsl({"pkeyutl -decrypt -inkey", keyFile, "-in", sent.value()}), secret);

  const HCRYPTPROV_ptr provider = NewKey(kRsa, L"key");
  const auto key = std::dynamic_pointer_cast<const csp::RsaPrivateKey>(provider->UnlockedKey(AT_SIGNATURE));
  const Bytes received =
      OpenSsl({"pkeyutl -encrypt -pubin -keyform DER -inkey", ExportKey(provider), "-in", secret});
  EXPECT_EQ(ToBytes(key->Decrypt(received).value()), secret);
  // As long as a 2048-bit modulus but larger in value, so it is no possible ciphertext.
  EXPECT_FALSE(key->Decrypt(Bytes(256, 0xFF)));
}

TEST(ProviderKeys, FailuresLeaveTheHostsErrorQueueAsItWas) {
  const Bytes key = PublicKeyOf(NewKeyFile(KeyKind::Rsa));
  // Leaves a marker in OpenSSL's error queue for this thread. The two failing calls that follow
  // must neither remove it nor add to it: the first read below returns 42 and the second finds the
  // queue empty.
  ERR_raise(ERR_LIB_USER, 42);
  EXPECT_FALSE(Verifies(kRsa, key, Bytes(256, 1)));
  // A malformed name still gives an empty text, whose length of 1 is the terminator.
  EXPECT_EQ(CertNameToStrA(FromHex("3003 020101"), CERT_X500_NAME_STR, nullptr, 0), 1u);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), 42);
  EXPECT_EQ(ERR_get_error(), 0u);
}

TEST(ProviderRegistry, EachTypesFirstHashAndSignatureNameItsScheme) {
  const std::pair<TestProvider, std::string> expected[] = {
      {kGost, oid::kGostR3411WithGostR3410}, {kRsa, oid::kSha256WithRsa}, {kDsa, oid::kSha1WithDsa}};
  for (const auto& [kind, signatureOid] : expected) {
    const HCRYPTPROV_ptr provider = Verifier(kind);
    std::map<uint32_t, ALG_ID> firstOfClass;
    PROV_ENUMALGS_EX entry{};
    uint32_t size = sizeof entry;
    for (uint32_t flags = CRYPT_FIRST;
         CryptGetProvParam(provider.get(), PP_ENUMALGS_EX, &entry, &size, flags); flags = CRYPT_NEXT) {
      // emplace keeps an entry that is already there, so later algorithms of the same class do not
      // displace the first one.
      firstOfClass.emplace(GET_ALG_CLASS(entry.aiAlgid), entry.aiAlgid);
      EXPECT_TRUE(CertAlgIdToOID(entry.aiAlgid)) << entry.szName;
    }
    // The lookup by signature expects the hash first and the signature algorithm second.
    const ALG_ID pair[] = {firstOfClass[ALG_CLASS_HASH], firstOfClass[ALG_CLASS_SIGNATURE]};
    const CRYPT_OID_INFO* scheme =
        CryptFindOIDInfo(CRYPT_OID_INFO_SIGN_KEY, pair, CRYPT_SIGN_ALG_OID_GROUP_ID);
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->pszOID, signatureOid);
    // Going from algorithm to OID and back must end at the same algorithm.
    EXPECT_EQ(CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, CertAlgIdToOID(pair[1]), 0)->Algid, pair[1]);
  }
  EXPECT_FALSE(CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid::kStb1176Hash, 0));
}

}  // namespace

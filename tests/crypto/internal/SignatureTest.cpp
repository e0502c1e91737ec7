/*
 * Compares signatures with OpenSSL in both directions: those made by OpenSSL must verify here and
 * altered ones must not, and those made here must verify in OpenSSL. Further tests fix which pairs
 * of algorithms are refused, with which codes, and how a DSA signature becomes two 20-byte numbers
 * in reversed byte order. The tests run through tables, and a failure names its row by a trace or
 * a printed value.
 */
#include "base/Oids.h"
#include "crypto/csp/DsaSignature.h"
#include "crypto/facade/SignedBytes.h"
#include "tests/crypto/internal/OwnKey.h"
#include "tests/support/Pki.h"

namespace {

AsnObject<SubjectPublicKeyInfo> PublicKeyOf(const std::string& keyFile) {
  auto key = TryDecode<SubjectPublicKeyInfo>(OpenSsl({"pkey -pubout -outform DER -in", keyFile}));
  MustSucceed(static_cast<bool>(key));
  return key;
}

// Works on its own copy, so the caller's bytes stay intact for the next case. An offset past the
// end throws.
Bytes WithBitFlipped(Bytes bytes, size_t at) {
  bytes.at(at) ^= 1;
  return bytes;
}

struct PeerScheme {
  const char* name;
  KeyKind key;
  const char* digestOption;
  const char* digestOid;
  const char* keyOid;
  const char* signatureOid;
};

// The GOST schemes differ only in the curve; digest, key and signature algorithms are the same for
// all of them.
constexpr PeerScheme GostOn(const char* name, KeyKind curve) {
  return {name, curve, "-md_gost94", oid::kGostR3411, oid::kGostR3410, oid::kGostR3411WithGostR3410};
}

constexpr PeerScheme kPeerSchemes[] = {
    GostOn("GOST A", KeyKind::GostA),
    GostOn("GOST B", KeyKind::GostB),
    GostOn("GOST C", KeyKind::GostC),
    GostOn("GOST XchA", KeyKind::GostXchA),
    GostOn("GOST XchB", KeyKind::GostXchB),
    {"RSA, SHA-1", KeyKind::Rsa, "-sha1", oid::kSha1, oid::kRsa, oid::kSha1WithRsa},
    {"RSA, SHA-256", KeyKind::Rsa, "-sha256", oid::kSha256, oid::kRsa, oid::kSha256WithRsa},
    {"RSA, SHA-512", KeyKind::Rsa, "-sha512", oid::kSha512, oid::kRsa, oid::kSha512WithRsa},
    {"DSA", KeyKind::Dsa, "-sha1", oid::kSha1, oid::kDsa, oid::kSha1WithDsa},
};

TEST(Signatures, OpenSslsVerifyHereAndForgeriesDoNot) {
  const Bytes data = SampleBytes(1024);
  for (const PeerScheme& scheme : kPeerSchemes) {
    SCOPED_TRACE(scheme.name);
    const std::string keyFile = NewKeyFile(scheme.key);
    const auto key = PublicKeyOf(keyFile);
    const Bytes value = OpenSsl({"dgst", scheme.digestOption, "-sign", keyFile, data});

    // As X.509 names the algorithms, and the two ways that CMS does.
    EXPECT_TRUE(VerifySignedBytes(*key, data, {scheme.signatureOid, value}));
    EXPECT_TRUE(VerifySignedBytes(*key, data, {scheme.signatureOid, value}, scheme.digestOid));
    // The key's OID says nothing about the digest, so here the separate digest OID is required.
    // The signature OID in the first check names both.
    EXPECT_TRUE(VerifySignedBytes(*key, data, {scheme.keyOid, value}, scheme.digestOid));

    Bytes extended = value;
    extended.push_back(0);
    // The forgeries are a changed byte near the start, a changed last byte, one byte too many, one
    // too few, and zeros of the right length. The parentheses in the last one matter: they give a
    // size, where braces would give a single element.
    for (const Bytes& forged : {WithBitFlipped(value, 10), WithBitFlipped(value, value.size() - 1), extended,
                                Bytes(value.begin() + 1, value.end()), Bytes(value.size())}) {
      EXPECT_FALSE(VerifySignedBytes(*key, data, {scheme.signatureOid, forged})) << ToHex(forged);
    }
    EXPECT_FALSE(VerifySignedBytes(*key, WithBitFlipped(data, 0), {scheme.signatureOid, value}));
    // Another key of the same kind, so that only the key value can make the check fail.
    EXPECT_FALSE(VerifySignedBytes(*PublicKeyOf(NewKeyFile(scheme.key)), data, {scheme.signatureOid, value}));
    // A signature that does not match is an ordinary negative answer and leaves no error code,
    // unlike the unusable algorithms tested below.
    EXPECT_EQ(TakeErrors(), Codes{});
  }
}

TEST(Signatures, OursVerifyInOpenSsl) {
  // Exchange keys are listed beside signature keys because they have to sign as well, with the
  // same algorithm.
  const struct {
    const wchar_t* provider;
    uint32_t keySpec;
    const char* digestOption;
    const char* signatureOid;
  } kKeys[] = {{kGostProvider, ZORV_KEY_SIGNATURE, "-md_gost94", oid::kGostR3411WithGostR3410},
               {kGostProvider, ZORV_KEY_EXCHANGE, "-md_gost94", oid::kGostR3411WithGostR3410},
               {kRsaProvider, ZORV_KEY_SIGNATURE, "-sha256", oid::kSha256WithRsa},
               {kRsaProvider, ZORV_KEY_EXCHANGE, "-sha256", oid::kSha256WithRsa}};
  const Bytes data = SampleBytes(1024);
  for (const auto& [provider, keySpec, digestOption, signatureOid] : kKeys) {
    SCOPED_TRACE(Narrow(provider) + std::to_string(keySpec));
    const OwnKey key({provider, nullptr, nullptr}, keySpec);
    const auto signature = SignBytes(*key.publicKey, nullptr, data);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->algorithmOid, signatureOid);
    const auto verdict = TryOpenSsl(
        {"dgst", digestOption, "-verify", key.PublicKeyFile(), "-signature", signature->value, data});
    EXPECT_TRUE(verdict.Says("Verified OK")) << verdict;
  }
}

TEST(Signatures, UnusableAlgorithmsAreExplained) {
  const OwnKey key({kGostProvider, nullptr, nullptr});
  const auto opened = Common::SignInit(*key.publicKey, nullptr);
  ASSERT_TRUE(opened);
  const Bytes digest = SampleBytes(32);
  // The signature is genuine for this digest and key, so each refusal below comes from the
  // algorithm names alone. If signing fails, value() throws and ends the test.
  const Bytes value = Common::Sign(*opened, {oid::kGostR3411, digest}).value();
  // A known OID in the wrong role gives 2006, such as a signature algorithm given as the digest or
  // a cipher given as the signature. A known algorithm that does not fit the GOST key gives 2001.
  // The unknown 1.2.3 is refused without any code.
  const struct {
    const char* digestOid;
    const char* signatureOid;
    Codes codes;
  } kCases[] = {
      {"", "", {1006}},
      {"", oid::kGostR3410, {3001}},
      {oid::kGostR3411WithGostR3410, oid::kGostR3410, {2006}},
      {oid::kGostR3411, oid::kGost28147, {2006}},
      {oid::kSha256, oid::kGostR3410, {2001}},
      {oid::kGostR3411, oid::kSha256WithRsa, {2001}},
      {"", oid::kSha256WithRsa, {2001}},
      {"1.2.3", oid::kGostR3410, {}},
      {oid::kGostR3411, "1.2.3", {}},
  };
  for (const auto& [digestOid, signatureOid, codes] : kCases) {
    SCOPED_TRACE(std::string(digestOid) + " and " + signatureOid);
    EXPECT_FALSE(Common::Verify(*key.publicKey, {digestOid, digest}, {signatureOid, value}));
    EXPECT_EQ(TakeErrors(), codes);
  }

  // Three digests that must not be signed: an empty one, one labelled with a key algorithm, and
  // one of 20 bytes where GOST R 34.11 has 32.
  EXPECT_FALSE(Common::Sign(*opened, {oid::kGostR3411, {}}));
  EXPECT_FALSE(Common::Sign(*opened, {oid::kGostR3410, digest}));
  EXPECT_FALSE(Common::Sign(*opened, {oid::kGostR3411, ByteView(digest).first(20)}));
  EXPECT_EQ(TakeErrors(), (Codes{2006, 1006}));
}

TEST(Signatures, DsaNumbersOfEveryLengthAreRead) {
  // This is a 20-byte number: 80, then 18 bytes of 11, then 22. Its top bit is set, so DER puts a
  // 00 before it and the length becomes 21, or 15 in hex.
  const std::string high = "80" + std::string(36, '1') + "22";
  const std::string highReversed = "22" + std::string(36, '1') + "80";
  // The number 0102 after conversion: its bytes are reversed to 02 01 and filled up with 18 zero
  // bytes to 20.
  const std::string small = "0201" + std::string(36, '0');
  // In the first row each INTEGER takes 2 + 21 = 23 bytes, together 46, or 2E. The third row lacks
  // the 00 bytes, yet a full 20-byte number is still read as positive, whereas the short 8001
  // counts as negative. The fourth row is the bare 40 bytes without DER, and each half is reversed
  // by itself. In 308108 the length 8 is written in the long form, though DER demands the
  // shortest.
  const std::pair<std::string, std::string> kCases[] = {
      {"302E 021500" + high + "021500" + high, highReversed + highReversed},
      {"301B 02020102 021500" + high, small + highReversed},
      {"302C 0214" + high + "0214" + high, highReversed + highReversed},
      {high + high, highReversed + highReversed},
      {"301B 02020102 021501" + high, ""},    // 161 bits
      {"3008 02020102 02028001", ""},         // negative
      {"3008 02020102 02020001", ""},         // padded
      {"3008 02020102 04020102", ""},         // no INTEGER
      {"3008 02020102 02020102 00", ""},      // something behind
      {"308108 02020102 02020102", ""},       // not DER
      {"300B 02020102 02020102 020101", ""},  // three numbers
  };
  for (const auto& [signature, expected] : kCases) {
    EXPECT_EQ(getDSASignData(FromHex(signature)), FromHex(expected)) << signature;
  }
}

}  // namespace

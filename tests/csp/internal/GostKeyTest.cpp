/*
 * Runs key generation, signing, key agreement and encoding for five curve cases and checks the
 * results against OpenSSL, so that a mistake made alike in both halves of the code under test
 * still shows. The fixture generates a new key pair for each test, while tests that need a second
 * party have OpenSSL make a key of the matching kind. Key wrapping is tested apart from the
 * curves, with fixed inputs and no peer.
 */
#include <gtest/gtest.h>

#include "crypto/primitives/GostHash.h"
#include "platform/csp/gost/GostKeyInfo.h"
#include "platform/csp/gost/GostKeyWrap.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

using namespace csp;

// One row ties a curve to the kind of key that OpenSSL has to make for it and to the group order,
// written as hex with the highest byte first.
struct CurveCase {
  const char* name;
  GostCurve curve;
  KeyKind peerKind;
  const char* order;
};

constexpr char kOrderA[] = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF6C611070995AD10045841B09B761B893";
constexpr char kOrderB[] = "800000000000000000000000000000015F700CFFF1A624E5E497161BCC8A198F";
constexpr char kOrderC[] = "9B9F605F5A858107AB1EC85E6B41C8AA582CA3511EDDFB74F02F3A6598980BB9";

// XchA shares its order with A, and XchB with C, so three constants serve five rows.
const CurveCase kCurves[] = {
    {"A", GostCurve::A, KeyKind::GostA, kOrderA},
    {"B", GostCurve::B, KeyKind::GostB, kOrderB},
    {"C", GostCurve::C, KeyKind::GostC, kOrderC},
    {"XchA", GostCurve::XchA, KeyKind::GostXchA, kOrderA},
    {"XchB", GostCurve::XchB, KeyKind::GostXchB, kOrderC},
};

// GoogleTest builds the test name suffix from this text, so a name may hold only letters, digits
// and underscores and must not repeat.
void PrintTo(const CurveCase& curveCase, std::ostream* stream) {
  *stream << curveCase.name;
}

Bytes PublicKeyInfoOf(const std::string& keyFile) {
  return OpenSsl({"pkey -pubout -outform DER -in", keyFile});
}

class GostKeys : public testing::TestWithParam<CurveCase> {
 protected:
  const GostCurve curve_ = GetParam().curve;
  // Scalars are handled lowest byte first, so the hex is turned round: order A starts with the
  // byte 0x93 here. The members below initialise in the order of declaration, each from those
  // above it.
  const Bytes order_ = Reversed(FromHex(GetParam().order));
  const GostPrivateKey key_ = GostPrivateKey::Generate(curve_);
  const GostPublicKey publicKey_ = key_.PublicKey();
  const GostDigest digest_ = GostHashOf(AsBytes("document"));
};

TEST_P(GostKeys, SignaturesAgreeWithOpenSslBothWays) {
  const std::string peerKey = NewKeyFile(GetParam().peerKind);
  const Bytes peerKeyInfo = PublicKeyInfoOf(peerKey);
  const GostPublicKey peer = DecodeGostPublicKeyInfo(peerKeyInfo).value();
  EXPECT_EQ(peer.Curve(), curve_);
  // Encoding the decoded key must restore OpenSSL's bytes exactly, parameters included.
  EXPECT_EQ(EncodeGostPublicKeyInfo(peer), peerKeyInfo);

  // The last three are not below the order, or are zero modulo it and so count as 1.
  for (const Bytes& digest :
       {ToBytes(digest_), Bytes(kGostDigestSize, 0xFF), Bytes(kGostDigestSize), order_}) {
    SCOPED_TRACE(ToHex(digest));
    EXPECT_TRUE(peer.Verify(digest, OpenSsl({"pkeyutl -sign -inkey", peerKey, "-in", digest})));
    // The other direction: OpenSSL gets our public key as DER and checks our signature over the
    // same digest.
    const ProcessResult verdict =
        TryOpenSsl({"pkeyutl -verify -pubin -keyform DER -inkey", EncodeGostPublicKeyInfo(publicKey_), "-in",
                    digest, "-sigfile", key_.Sign(digest).value()});
    EXPECT_TRUE(verdict.ok()) << verdict;
  }
}

TEST_P(GostKeys, ForgeriesDoNotVerify) {
  const Bytes signature = key_.Sign(digest_).value();
  ASSERT_TRUE(publicKey_.Verify(digest_, signature));
  EXPECT_NE(key_.Sign(digest_), signature) << "the nonce is fresh";

  // Works on a copy, so each forgery differs from the valid signature in one place. The offset
  // plus the length of the bytes must stay within the signature.
  const auto overwritten = [&](size_t offset, ByteView bytes) {
    Bytes forged = signature;
    std::ranges::copy(bytes, &forged[offset]);
    return forged;
  };
  for (const size_t half : {size_t{0}, kGostScalarSize}) {
    // A half must lie between 1 and the order minus 1, so zero and the order itself fall just
    // outside. The third value is a single byte, because of the braces, and changes one bit at the
    // start of the half.
    for (const Bytes& value :
         {Bytes(kGostScalarSize), Reversed(order_), Bytes{static_cast<uint8_t>(signature[half] ^ 1)}}) {
      EXPECT_FALSE(publicKey_.Verify(digest_, overwritten(half, value)));
    }
  }
  EXPECT_FALSE(publicKey_.Verify(digest_, Bytes(kGostSignatureSize)));
  EXPECT_FALSE(publicKey_.Verify(digest_, ByteView(signature).subspan(1)));
  EXPECT_FALSE(publicKey_.Verify(GostHashOf(AsBytes("another")), signature));
  EXPECT_FALSE(GostPrivateKey::Generate(curve_).PublicKey().Verify(digest_, signature));
}

TEST_P(GostKeys, MalformedKeysAndDigestsAreRefused) {
  // Changing one coordinate while keeping the other takes the point off the curve, although its
  // length stays right.
  GostPoint moved = publicKey_.Point();
  moved[0] ^= 1;
  for (const Bytes& point :
       {ToBytes(moved), Bytes(kGostPointSize), Bytes(kGostPointSize, 0xFF), Bytes(kGostPointSize - 1)}) {
    EXPECT_FALSE(GostPublicKey::FromPoint(curve_, point));
  }
  // Zero and the order are the nearest values outside the permitted range; the last scalar is one
  // byte short.
  for (const Bytes& scalar : {Bytes(kGostScalarSize), order_, Bytes(kGostScalarSize - 1, 1)}) {
    EXPECT_FALSE(GostPrivateKey::FromScalar(curve_, scalar));
  }
  EXPECT_EQ(GostPrivateKey::FromScalar(curve_, key_.Scalar()).value().PublicKey().Point(),
            publicKey_.Point());
  EXPECT_FALSE(key_.Sign(Bytes(20, 1)));
}

TEST_P(GostKeys, AgreedKeyEqualsOpenSsl) {
  const std::string peerKey = NewKeyFile(GetParam().peerKind);
  const GostPublicKey peer = DecodeGostPublicKeyInfo(PublicKeyInfoOf(peerKey)).value();
  const Bytes ukm = SampleBytes(kGostUkmSize);
  // Each side combines its own private key with the other's public key, and both must reach the
  // same bytes for the same UKM.
  EXPECT_EQ(ToBytes(key_.AgreeKey(peer, ukm).value()),
            OpenSsl({"pkeyutl -derive -inkey", peerKey, "-peerform DER -peerkey",
                     EncodeGostPublicKeyInfo(publicKey_), "-pkeyopt", "ukmhex:" + ToHex(ukm)}));

  // Gives A for the B row and B for the other four, so the key never lies on the peer's curve.
  const GostCurve otherCurve = curve_ == GostCurve::B ? GostCurve::A : GostCurve::B;
  EXPECT_FALSE(GostPrivateKey::Generate(otherCurve).AgreeKey(peer, ukm));
  EXPECT_FALSE(key_.AgreeKey(peer, Bytes(kGostUkmSize)));
  EXPECT_FALSE(key_.AgreeKey(peer, SampleBytes(kGostUkmSize - 1)));
}

INSTANTIATE_TEST_SUITE_P(Curves, GostKeys, testing::ValuesIn(kCurves), testing::PrintToStringParamName());

// The envelope tests show that OpenSSL wraps alike.
TEST(GostKeyWrap, AnyChangedByteIsRefused) {
  const GostParamSet& paramSet = Gost28147_CryptoProParamSetA;
  const Bytes kek = SampleBytes(kGostKeySize, 1);
  const Bytes key = SampleBytes(kGostKeySize, 2);
  const GostBlock ukm = {1, 2, 3, 4, 5, 6, 7, 8};
  const WrappedGostKey wrapped = WrapGostKey(paramSet, GostKeyView(kek), ukm, GostKeyView(key));
  EXPECT_EQ(ToBytes(UnwrapGostKey(paramSet, GostKeyView(kek), ukm, wrapped).value()), key);
  // Flips one bit in each byte in turn, so no position may go unchecked. The unwrap above must
  // succeed first, or these refusals would prove nothing.
  for (size_t i = 0; i < wrapped.size(); ++i) {
    WrappedGostKey changed = wrapped;
    changed[i] ^= 1;
    EXPECT_FALSE(UnwrapGostKey(paramSet, GostKeyView(kek), ukm, changed)) << i;
  }
  EXPECT_FALSE(UnwrapGostKey(paramSet, GostKeyView(kek), GostBlock{}, wrapped));
  EXPECT_FALSE(UnwrapGostKey(paramSet, GostKeyView(kek), ukm, key));
}

}  // namespace

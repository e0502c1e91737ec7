/*
 * Checks the DER helpers one by one: decoding and encoding with the codes they record, algorithm
 * identifiers, RSA keys, hexadecimal text, length octets and output into a bounded buffer.
 */
#include "certdata/Der.h"

#include "base/Oids.h"
#include "tests/support/Files.h"
#include "tests/support/Results.h"

namespace {

TEST(Der, FailuresAreRecordedUnderTheCallersCode) {
  EXPECT_TRUE(Common::GetEncode(asn_DEF_Name, nullptr).empty());
  EXPECT_TRUE(Common::GetDecode<Name>(FromHex("3000")));
  EXPECT_EQ(TakeErrors(), Codes{});
  // Empty input, a sequence cut short, and a complete element of the wrong type.
  for (const char* hex : {"", "3005 3103", "0500"}) {
    EXPECT_THROW(DecodeOrFail<Name>(FromHex(hex), Error::BadArgument), Failure) << hex;
    EXPECT_EQ(TakeErrors(), (Codes{1006, 14001})) << hex;
  }
  // A Name is a choice, and with no alternative set there is nothing to encode.
  EXPECT_THROW(EncodeOrFail(Name{}), Failure);
  EXPECT_EQ(TakeErrors(), Codes{14000});
}

TEST(Der, OnlyTheListedRsaAlgorithmsGetNullParameters) {
  const std::pair<const char*, const char*> cases[] = {
      {oid::kSha256WithRsa, "300D 06092A864886F70D01010B 0500"},
      {"1.2.840.113549.1.1.10", "300B 06092A864886F70D01010A"},
      {"1.2.643.2.2.3", "3008 06062A8503020203"}};
  for (const auto& [dotted, hex] : cases) {
    const auto algorithm = AsnObject<AlgorithmIdentifier>::Create();
    EXPECT_TRUE(Common::SetAlgorithmIdentifier(*algorithm, dotted));
    // No identifier starts with 3, so this call fails. The encoding below shows that it left the
    // earlier setting intact.
    EXPECT_FALSE(Common::SetAlgorithmIdentifier(*algorithm, "3.1"));
    EXPECT_EQ(TakeErrors(), Codes{14002});
    EXPECT_EQ(EncodeOrFail(*algorithm), FromHex(hex));
  }
}

TEST(Der, AnRsaModulusStaysPositive) {
  // The top bit of 80 is set, so 00 is put in front; 7F needs none.
  EXPECT_EQ(Common::compileRSAPublicKey(FromHex("8001"), FromHex("03")), FromHex("3008 0203008001 020103"));
  EXPECT_EQ(Common::compileRSAPublicKey(FromHex("7F01"), FromHex("03")), FromHex("3007 02027F01 020103"));
}

TEST(Der, HexadecimalIsUpperCaseAndKeepsLeadingZeros) {
  EXPECT_EQ(Common::ByteToHex(Bytes{0x00, 0xAB, 0x1F}), "00AB1F");
}

TEST(Der, OnlyLongFormsOfUpToFourOctetsCountAsLong) {
  const std::tuple<uint8_t, int32_t, bool> cases[] = {
      {0x7F, 1, false}, {0x80, 1, false}, {0x81, 1, true}, {0x84, 4, true}, {0x85, 1, false}};
  for (const auto& [first, count, expectedLong] : cases) {
    // Starting from the opposite value shows that the function sets the flag in each case.
    bool isLong = !expectedLong;
    EXPECT_EQ(Common::GetOctetLenLen(first, isLong), count) << +first;
    EXPECT_EQ(isLong, expectedLong) << +first;
  }
}

TEST(Der, ABoundedOutputFailsTheEncoderInsteadOfOverflowing) {
  const Bytes der = FromHex("3007 02027F01 020103");
  const auto key = DecodeOrFail<RSAPublicKey>(der);
  // The span is a copy that the callback may shorten, so each call starts with its full room.
  const auto encodeInto = [&](std::span<uint8_t> room) {
    return der_encode(&key.type(), key.get(), Common::encode_to_buffer_cb, &room).encoded;
  };
  Bytes buffer(der.size());
  // With one octet too few, the callback's refusal becomes the encoder's -1.
  EXPECT_EQ(encodeInto(std::span(buffer).subspan(1)), -1);
  EXPECT_EQ(encodeInto(buffer), std::ssize(der));
  EXPECT_EQ(buffer, der);
}

}  // namespace

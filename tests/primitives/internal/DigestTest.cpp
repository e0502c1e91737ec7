/*
 * Checks three software digests, against OpenSSL where it can serve as the reference and against
 * fixed values elsewhere. ExpectInAnyPieces runs one hash object through Init, Update and
 * GetResult for several ways of cutting the same input, which shows errors in buffering as well as
 * in the algorithm. As the object is reused, Init also has to clear what the last round left.
 * Other tests work on the contexts directly, to choose S-boxes, initial value or digest length.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "crypto/digests/SoftwareDigests.h"
#include "tests/support/Chunks.h"
#include "tests/support/Files.h"
#include "tests/support/Peers.h"

namespace {

// 31, 32 and 33 lie around the 32-byte block of the GOST digest, and SIZE_MAX takes the input
// whole.
const std::vector<std::vector<size_t>> kPieceSizes = {{1}, {31}, {32}, {33}, {3, 200, 64, 61}, {SIZE_MAX}};

void ExpectInAnyPieces(HashRouting& hash, ByteView data, ByteView expected) {
  for (const auto& sizes : kPieceSizes) {
    ASSERT_TRUE(hash.Init());
    for (const ByteView piece : Chunks(data, sizes)) ASSERT_TRUE(hash.Update(piece));
    EXPECT_EQ(ToHex(hash.GetResult()), ToHex(expected)) << data.size() << " bytes in pieces of " << sizes[0];
  }
}

TEST(GostDigest, EqualsOpenSsl) {
  Hash_Gost_34_11 hash;
  // Bytes of all ones make the checksum carry through every word.
  for (const Bytes& data : {SampleBytes(1), SampleBytes(31), SampleBytes(32), SampleBytes(33),
                            SampleBytes(2049), Bytes(160, 0xFF)}) {
    ExpectInAnyPieces(hash, data, OpenSsl({"dgst -md_gost94 -binary", data}));
  }
}

// OpenSSL's engine is alone in hashing a block of zeros here.
TEST(GostDigest, EmptyInputHasNoDataBlock) {
  Hash_Gost_34_11 hash;
  ExpectInAnyPieces(hash, {}, FromHex("981e5f3ca30c841487830f84fb433e13ac1101569b9c13584ac483234cd656c0"));
}

TEST(GostDigest, DefaultSBoxesGiveTheExampleOfRfc5831) {
  GostHashContext context;
  init_gost_hash_ctx(context, nullptr);
  hash_block(context, AsBytes("This is message, length=32 bytes"));
  // The RFC prints the digest as a number with its highest byte first, the reverse of the order
  // that finish_hash returns.
  EXPECT_EQ(Reversed(finish_hash(context)),
            FromHex("FAFF37A6 15A81669 1CFF3EF8 B68CA247 E09525F3 9F811983 2EB81975 D366C4B1"));
}

// GetResult must not pad or close the running state: the second digest covers the 5 bytes from
// before it and the 11 after.
TEST(GostDigest, GoesOnAfterAResult) {
  Hash_Gost_34_11 hash;
  hash.Init();
  hash.Update(AsBytes("first"));
  EXPECT_EQ(hash.GetResult(), ToBytes(GostHashOf(AsBytes("first"))));
  hash.Update(AsBytes(" and second"));
  EXPECT_EQ(hash.GetResult(), ToBytes(GostHashOf(AsBytes("first and second"))));
}

TEST(Sha1Digest, EqualsOpenSslAroundThePaddingLimits) {
  Hash_SHA1 hash;
  // The padding needs 9 bytes, one mark and an 8-byte length. 55 + 9 fills one 64-byte block,
  // while 56 needs a second; 119 and 120 repeat this one block later.
  for (const size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 2049}) {
    const Bytes data = SampleBytes(size);
    ExpectInAnyPieces(hash, data, OpenSsl({"dgst -sha1 -binary", data}));
  }
}

// No published vector is known. These come from a second, independent implementation of the same description.
TEST(StbDigest, EqualsAnIndependentComputation) {
  Bytes counting(33);
  std::iota(counting.begin(), counting.end(), 0);
  Hash_STB_1176 hash;
  ExpectInAnyPieces(hash, {}, FromHex("4bc1f5ae2e9214e442ff5301101d8be8c509e9d4ed1ca7b1b16ccb9184876fe0"));
  ExpectInAnyPieces(hash, AsBytes("abc"),
                    FromHex("a8386fa67cd6a48b3c04348c75076458b4578fb49ad314890714a0f8e0664e75"));
  ExpectInAnyPieces(hash, counting,
                    FromHex("d0152429c6eb026f2045103e5ba1001cfddf515a23e094848417289441a3b2b0"));
  EXPECT_EQ(calc_hash(counting), FromHex("d0152429c6eb026f2045103e5ba1001cfddf515a23e094848417289441a3b2b0"));
}

TEST(StbDigest, TakesAnInitialValueAndALengthInBits) {
  const auto digestOfNothing = [](uint8_t initialByte, uint32_t bits) {
    StbBlock initialValue;
    initialValue.fill(initialByte);
    StbHashContext context;
    stb1176_1_99_init(context, &initialValue, bits);
    return stb1176_1_99_final(context);
  };
  // 27 bits take four bytes, the last holding three bits. The full digest of empty input begins
  // 4bc1f5ae, and the low three bits of ae are 06. The match also shows that the default initial
  // value consists of bytes AA.
  EXPECT_EQ(digestOfNothing(0xAA, 27), FromHex("4bc1f506"));
  EXPECT_NE(digestOfNothing(0xAB, 27), FromHex("4bc1f506"));
}

}  // namespace

#include <gtest/gtest.h>

#include "base/Oids.h"
#include "crypto/primitives/GostCfb.h"
#include "tests/support/Chunks.h"
#include "tests/support/Files.h"
#include "tests/support/Peers.h"

namespace {

const Bytes kKey = SampleBytes(kGostKeySize, 2);
const Bytes kIv = SampleBytes(kGostBlockSize, 3);

Bytes CipherInPlace(const GostParamSet& paramSet, void (GostCfb::*process)(ByteView, uint8_t*), Bytes data,
                    const std::vector<size_t>& sizes) {
  GostCfb cipher(paramSet, GostKeyView(kKey), GostBlockView(kIv));
  uint8_t* out = data.data();
  for (const ByteView piece : Chunks(data, sizes)) {
    (cipher.*process)(piece, out);
    out += piece.size();
  }
  return data;
}

TEST(GostCipher, CfbWithKeyMeshingEqualsOpenSslOnEveryParameterSet) {
  const std::pair<const char*, const GostParamSet*> kSets[] = {
      {oid::kGostCipherTestSet, &Gost28147_TestParamSet},
      {oid::kGostCipherSetA, &Gost28147_CryptoProParamSetA},
      {oid::kGostCipherSetB, &Gost28147_CryptoProParamSetB},
      {oid::kGostCipherSetC, &Gost28147_CryptoProParamSetC},
      {oid::kGostCipherSetD, &Gost28147_CryptoProParamSetD},
  };
  const Bytes plaintext = SampleBytes(4099);
  for (const auto& [name, paramSet] : kSets) {
    setenv("CRYPT_PARAMS", name, 1);
    const Bytes ciphertext = OpenSsl({"enc -gost89 -K", ToHex(kKey), "-iv", ToHex(kIv), "-in", plaintext});
    for (const std::vector<size_t>& sizes :
         {std::vector<size_t>{1}, {7}, {1024}, {1023, 2, 45}, {SIZE_MAX}}) {
      SCOPED_TRACE(testing::Message() << name << " in pieces of " << sizes[0]);
      EXPECT_TRUE(CipherInPlace(*paramSet, &GostCfb::Encrypt, plaintext, sizes) == ciphertext);
      EXPECT_TRUE(CipherInPlace(*paramSet, &GostCfb::Decrypt, ciphertext, sizes) == plaintext);
    }
  }
}

TEST(GostCipher, CodebookDecryptionUndoesEncryption) {
  const GostCipherContext cipher(Gost28147_CryptoProParamSetA, GostKeyView(kKey));
  const Bytes plaintext = SampleBytes(7 * kGostBlockSize);
  Bytes data(plaintext.size());
  gost_enc(cipher, plaintext, data.data());
  EXPECT_NE(data, plaintext);
  gost_dec(cipher, data, data.data());
  EXPECT_EQ(data, plaintext);
}

TEST(GostCipher, AKeyGivenWithTheBlockStaysInTheContext) {
  GostCipherContext cipher;
  gost_init(cipher, &Gost28147_CryptoProParamSetA);
  // In cipher-feedback mode a block of zeros becomes the encrypted IV.
  setenv("CRYPT_PARAMS", oid::kGostCipherSetA, 1);
  EXPECT_EQ(ToBytes(gost_enc_with_key(cipher, GostKeyView(kKey), GostBlockView(kIv))),
            OpenSsl({"enc -gost89 -K", ToHex(kKey), "-iv", ToHex(kIv), "-in", Bytes(kGostBlockSize)}));
  std::array<uint8_t, kGostKeySize> key{};
  gost_get_key(cipher, key);
  EXPECT_EQ(ToBytes(key), kKey);
}

TEST(GostCipher, MacEqualsOpenSsl) {
  const GostCipherContext cipher(Gost28147_CryptoProParamSetA, GostKeyView(kKey));
  for (const size_t size : {1, 8, 9, 16, 32, 61}) {
    const Bytes data = SampleBytes(size);
    EXPECT_EQ(ToBytes(gost_mac(cipher, data)),
              OpenSsl({"dgst -binary -mac gost-mac -macopt", "hexkey:" + ToHex(kKey), data}))
        << size;
  }
}

}  // namespace

// Every vector path of the GOST rounds against the scalar one, which the vectors of RFC 5830, 5831 and the
// OpenSSL comparisons pin down. CTest runs this program once more per path (see ../CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "crypto/primitives/GostCfb.h"
#include "crypto/primitives/GostHash.h"
#include "crypto/primitives/GostKernels.h"
#include "platform/csp/gost/GostKeyWrap.h"
#include "tests/runtime/TraceLog.h"
#include "tests/support/Chunks.h"

namespace {

const GostParamSet* const kParamSets[] = {
    &Gost28147_TestParamSet,       &Gost28147_CryptoProParamSetA, &Gost28147_CryptoProParamSetB,
    &Gost28147_CryptoProParamSetC, &Gost28147_CryptoProParamSetD, &GostR3411_94_CryptoProParamSet,
    &GostR3411_94_TestParamSet,
};

/// Every length up to 80 bytes, and those around each multiple of the 1024 bytes between key meshings, up to
/// 4 KiB.
std::vector<size_t> Lengths() {
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 80; ++length) lengths.push_back(length);
  for (size_t meshing = 1024; meshing <= 4096; meshing += 1024) {
    for (size_t length = meshing - 17; length <= meshing + 17; ++length) lengths.push_back(length);
  }
  return lengths;
}

std::vector<GostPath> VectorPaths() {
  std::vector<GostPath> paths;
  for (const GostPath path : {GostPath::Ssse3, GostPath::Avx2}) {
    if (GostPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

/// Runs `work` on `path`, then returns to the path that was in use.
template <class Work>
auto OnPath(GostPath path, Work work) {
  const GostPath before = ActiveGostKernels().path;
  EXPECT_TRUE(UseGostPath(path));
  auto result = work();
  UseGostPath(before);
  return result;
}

class GostPaths : public testing::Test {
 protected:
  Bytes Random(size_t size) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random_());
    return bytes;
  }

  /// Bytes that start `offset` bytes past an aligned address.
  static ByteView Unaligned(Bytes& storage, ByteView data, size_t offset) {
    storage.assign(data.size() + offset + 32, 0);
    std::ranges::copy(data, storage.begin() + offset);
    return ByteView(storage).subspan(offset, data.size());
  }

  /// Random piece sizes, many of them smaller than a block.
  std::vector<size_t> PieceSizes() {
    std::vector<size_t> sizes;
    for (int i = 0; i < 5; ++i) sizes.push_back(1 + random_() % (i % 2 == 0 ? 9 : 1100));
    return sizes;
  }

  std::mt19937 random_{20261229};
};

TEST_F(GostPaths, EnvironmentChoosesThePathAtLoad) {
  const char* asked = std::getenv("ZORV_GOST_PATH");
  GostPath expected = GostPath::Scalar;
  for (const GostPath path : {GostPath::Scalar, GostPath::Ssse3, GostPath::Avx2}) {
    if (GostPathAvailable(path)) expected = path;
    if (asked && GostPathName(path) == std::string_view(asked)) break;
  }
  EXPECT_EQ(GostPathName(ActiveGostKernels().path), std::string_view(GostPathName(expected)));
  RecordProperty("path", GostPathName(ActiveGostKernels().path));
}

TEST_F(GostPaths, AnUnknownSettingIsTracedOnceAtLoad) {
  const char* asked = std::getenv("ZORV_GOST_PATH");
  bool known = !asked;
  for (const GostPath path : {GostPath::Scalar, GostPath::Ssse3, GostPath::Avx2})
    known = known || GostPathName(path) == std::string_view(asked);
  const std::string log = std::filesystem::exists(LogOf()) ? ReadText(LogOf()) : "";
  EXPECT_EQ(Occurrences("ZORV_GOST_PATH", log), known ? 0 : 1) << log;
  if (!known) {
    EXPECT_NE(log.find("\" is not scalar, ssse3 or avx2, and is ignored"), std::string::npos) << log;
  }
}

TEST_F(GostPaths, CodebookEqualsScalarAtAnyCountAndAlignment) {
  for (const GostPath path : VectorPaths()) {
    for (const GostParamSet* paramSet : kParamSets) {
      const GostCipherContext cipher(*paramSet, GostKeyView(Random(kGostKeySize)));
      for (size_t blocks = 0; blocks <= 40; ++blocks) {
        SCOPED_TRACE(testing::Message() << GostPathName(path) << ", " << blocks << " blocks");
        Bytes storage;
        const ByteView in = Unaligned(storage, Random(blocks * kGostBlockSize), blocks % 8);
        for (const auto process : {gost_enc, gost_dec}) {
          const auto run = [&] {
            Bytes out(in.size() + 1);
            process(cipher, in, out.data() + 1);
            Bytes inPlace = ToBytes(in);
            process(cipher, inPlace, inPlace.data());
            EXPECT_EQ(Bytes(out.begin() + 1, out.end()), inPlace);
            return inPlace;
          };
          EXPECT_EQ(OnPath(path, run), OnPath(GostPath::Scalar, run));
        }
        if (blocks == 1) {
          const GostBlockView block(in.first<kGostBlockSize>());
          EXPECT_EQ(OnPath(path, [&] { return gostcrypt(cipher, block); }),
                    OnPath(GostPath::Scalar, [&] { return gostcrypt(cipher, block); }));
          EXPECT_EQ(OnPath(path, [&] { return gostdecrypt(cipher, block); }),
                    OnPath(GostPath::Scalar, [&] { return gostdecrypt(cipher, block); }));
        }
      }
    }
  }
}

TEST_F(GostPaths, CipherFeedbackEqualsScalarAroundEveryBlockAndMeshing) {
  for (const GostPath path : VectorPaths()) {
    for (const GostParamSet* paramSet : kParamSets) {
      const Bytes key = Random(kGostKeySize);
      const Bytes iv = Random(kGostBlockSize);
      for (const size_t length : Lengths()) {
        const std::vector<size_t> sizes = length % 3 == 0 ? std::vector<size_t>{SIZE_MAX} : PieceSizes();
        SCOPED_TRACE(testing::Message()
                     << GostPathName(path) << ", " << length << " bytes in pieces of " << sizes[0]);
        // Processed in place, at an address that is not aligned.
        const size_t offset = length % 8;
        Bytes storage(offset);
        const Bytes data = Random(length);
        storage.insert(storage.end(), data.begin(), data.end());
        for (const auto process : {&GostCfb::Encrypt, &GostCfb::Decrypt}) {
          const auto run = [&] {
            GostCfb cipher(*paramSet, GostKeyView(key), GostBlockView(iv));
            Bytes buffer = storage;
            uint8_t* at = buffer.data() + offset;
            for (const ByteView piece : Chunks(ByteView(buffer).subspan(offset), sizes)) {
              (cipher.*process)(piece, at);
              at += piece.size();
            }
            return Bytes(buffer.begin() + static_cast<ptrdiff_t>(offset), buffer.end());
          };
          EXPECT_EQ(OnPath(path, run), OnPath(GostPath::Scalar, run));
        }
      }
    }
  }
}

// The steps of the key wrap run on the vector rounds one block at a time, and only there.
TEST_F(GostPaths, KeyWrapAndDiversificationEqualScalar) {
  for (const GostPath path : VectorPaths()) {
    for (const GostParamSet* paramSet : kParamSets) {
      SCOPED_TRACE(GostPathName(path));
      const Bytes kek = Random(kGostKeySize);
      const Bytes key = Random(kGostKeySize);
      const Bytes iv = Random(kGostBlockSize);
      const GostBlockView ukm(iv);
      const GostCipherContext cipher(*paramSet, GostKeyView(kek));
      const auto steps = [&] {
        GostBlock feedback;
        std::ranges::copy(iv, feedback.begin());
        Bytes encrypted(kGostKeySize + 1);
        gost_enc_cfb_of_key(cipher, feedback, GostKeyView(key), encrypted.data() + 1);
        Bytes inPlace = key;
        GostBlock again = feedback;
        gost_enc_cfb_of_key(cipher, again, GostKeyView(inPlace), inPlace.data());
        return std::tuple(encrypted, feedback, inPlace, again,
                          gost_mac_iv_of_key(cipher, ukm, GostKeyView(key)));
      };
      EXPECT_EQ(OnPath(path, steps), OnPath(GostPath::Scalar, steps));

      const auto wrap = [&] {
        const SecretBytes diversified = csp::DiversifyKek(*paramSet, GostKeyView(kek), ukm);
        const csp::WrappedGostKey wrapped =
            csp::WrapGostKey(*paramSet, GostKeyView(diversified), ukm, GostKeyView(key));
        const auto unwrapped = csp::UnwrapGostKey(*paramSet, GostKeyView(diversified), ukm, wrapped);
        EXPECT_TRUE(unwrapped && ToBytes(*unwrapped) == key);
        return std::pair(ToBytes(diversified), wrapped);
      };
      const auto onScalar = OnPath(GostPath::Scalar, wrap);
      EXPECT_EQ(OnPath(path, wrap), onScalar);
      const auto unwrap = [&] {
        return ToBytes(
            csp::UnwrapGostKey(*paramSet, GostKeyView(onScalar.first), ukm, onScalar.second).value());
      };
      EXPECT_TRUE(OnPath(path, unwrap) == key);
    }
  }
}

TEST_F(GostPaths, HashStepsEqualScalar) {
  for (const GostPath path : VectorPaths()) {
    for (const GostParamSet* paramSet : kParamSets) {
      GostStepKeyWords keys;
      for (auto& key : keys) {
        for (uint64_t& word : key) word = uint64_t{random_()} << 32 | random_();
      }
      const Bytes blocks = Random(4 * kGostBlockSize);
      const auto run = [&] {
        std::array<uint8_t, 4 * kGostBlockSize> out;
        ActiveGostKernels().encryptFour(*paramSet, keys, blocks.data(), out.data());
        return out;
      };
      EXPECT_EQ(OnPath(path, run), OnPath(GostPath::Scalar, run)) << GostPathName(path);
      for (const size_t length : Lengths()) {
        const Bytes data = Random(length);
        // Short pieces, and long ones that give the steps runs of many blocks, some after a buffered part.
        for (const std::vector<size_t>& sizes :
             {std::vector<size_t>{length % 33 + 1}, {length % 7 + 1, 999}}) {
          const auto digest = [&] {
            GostHashContext context;
            init_gost_hash_ctx(context, paramSet);
            for (const ByteView piece : Chunks(data, sizes)) hash_block(context, piece);
            return finish_hash(context);
          };
          EXPECT_EQ(OnPath(path, digest), OnPath(GostPath::Scalar, digest))
              << GostPathName(path) << ", " << length << " bytes in pieces of " << sizes.front();
        }
      }
    }
  }
}

}  // namespace

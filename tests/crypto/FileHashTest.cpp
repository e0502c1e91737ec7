/*
 * Checks hashing as a stream: `InitHashFile` opens it, `UpdateHashFile` feeds it and
 * `GetResultHashFile` gives the digest and closes it. The stream is state of the calling thread
 * and is passed to no call, so the order of calls matters, and a failed call ends the stream as
 * well. Digests are compared with those of the OpenSSL command for the same bytes.
 */
#include <future>

#include "base/Oids.h"
#include "tests/support/Files.h"
#include "tests/support/Peers.h"
#include "tests/support/Results.h"

namespace {

/// Feeds pieces of 1, 4, 13, 40... bytes, so that they straddle the blocks of every hash.
Bytes HashInPieces(const char* algorithm, ByteView data) {
  MustSucceed(InitHashFile(algorithm));
  for (size_t wanted = 1; !data.empty(); wanted = 3 * wanted + 1) {
    // The last piece is cut to what is left: 10 bytes go in as 1, 4 and 5. Empty data feeds no
    // piece at all, which `UpdateHashFile` would refuse.
    const size_t size = std::min(wanted, data.size());
    MustSucceed(UpdateHashFile(data.data(), size));
    data = data.subspan(size);
  }
  OutBuffer digest;
  MustSucceed(GetResultHashFile(&digest.data, &digest.size));
  return digest.bytes();
}

Bytes PeerDigest(const char* option, ByteView data) {
  return OpenSsl({"dgst -binary", option, data});
}

void ExpectNoOpenHash() {
  OutBuffer digest;
  EXPECT_EQ(GetResultHashFile(&digest.data, &digest.size), 0);
  // Code 2005 alone means that no stream is open; a missing place for the digest adds 1006.
  EXPECT_EQ(TakeErrors(), Codes{2005});
  EXPECT_EQ(digest.data, nullptr);
}

TEST(FileHash, AgreesWithOpenSsl) {
  // The identifier of a signature algorithm is accepted too and selects the hash that it signs.
  const std::pair<const char*, const char*> kAlgorithms[] = {
      {oid::kGostR3411, "-md_gost94"},  {oid::kSha1, "-sha1"},
      {oid::kSha256, "-sha256"},        {oid::kSha384, "-sha384"},
      {oid::kSha512, "-sha512"},        {oid::kGostR3411WithGostR3410, "-md_gost94"},
      {oid::kSha256WithRsa, "-sha256"}, {oid::kSha1WithDsa, "-sha1"}};
  // An odd length, so the last block is a partial one for each of these hashes.
  const Bytes data = SampleBytes(100'003);
  for (const auto& [algorithm, option] : kAlgorithms) {
    SCOPED_TRACE(algorithm);
    EXPECT_EQ(HashInPieces(algorithm, data), PeerDigest(option, data));
    ExpectNoOpenHash();
  }
}

TEST(FileHash, ANewStartDiscardsWhatWasFed) {
  const Bytes data = SampleBytes(10);
  ASSERT_TRUE(Succeeded(InitHashFile(oid::kSha256)));
  ASSERT_TRUE(Succeeded(UpdateHashFile(data.data(), data.size())));
  // Feeds nothing after the new start, so any of the 10 bytes left over would change the digest.
  EXPECT_EQ(HashInPieces(oid::kSha256, {}), PeerDigest("-sha256", {}));
}

TEST(FileHash, EveryFailureEndsTheStream) {
  const uint8_t byte = 0;
  uint32_t size = 0;
  const struct {
    const char* name;
    std::function<int()> call;
    Codes codes;
  } kFailures[] = {
      {"no algorithm", [] { return InitHashFile(nullptr); }, {2003, 1006}},
      {"unknown algorithm", [] { return InitHashFile("1.2.3.4"); }, {2003}},
      {"a cipher", [] { return InitHashFile(oid::kGost28147); }, {2003, 2006}},
      {"no piece", [] { return UpdateHashFile(nullptr, 1); }, {2004, 1006}},
      {"empty piece", [&] { return UpdateHashFile(&byte, 0); }, {2004, 1006}},
      {"no place for the digest", [&] { return GetResultHashFile(nullptr, &size); }, {2005, 1006}},
  };
  for (const auto& [name, call, codes] : kFailures) {
    SCOPED_TRACE(name);
    // Each row opens a good stream first, so that the failure has something to end.
    ASSERT_TRUE(Succeeded(InitHashFile(oid::kGostR3411)));
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(TakeErrors(), codes);
    ExpectNoOpenHash();
  }
  EXPECT_EQ(UpdateHashFile(&byte, 1), 0);
  EXPECT_EQ(TakeErrors(), Codes{2004});
}

TEST(FileHash, EachThreadHasItsOwnStream) {
  const Bytes first = SampleBytes(200'000, 1);
  const Bytes second = SampleBytes(200'000, 2);
  // `async` forces a second thread. The view does not own its bytes, so `second` must outlive the
  // task.
  auto other = std::async(std::launch::async, HashInPieces, oid::kGostR3411, ByteView(second));
  const Bytes digest = HashInPieces(oid::kGostR3411, first);
  EXPECT_EQ(other.get(), PeerDigest("-md_gost94", second));
  EXPECT_EQ(digest, PeerDigest("-md_gost94", first));
}

}  // namespace

/*
 * Signs content in a single call, from a ready digest and as a stream, and lets OpenSSL judge the
 * results. Streaming works on one current operation: starting sets it up, updates feed it, and the
 * final update, a failure or a cancel ends it, after which further updates are refused. Later
 * tests check which arguments are refused and what happens to the output file when an operation
 * fails, is replaced or is cancelled. File names are relative to the working directory, which one
 * test changes midway.
 */
#include <sys/resource.h>

#include <csignal>

#include "base/ScopeExit.h"
#include "tests/messages/SigningFixture.h"

namespace {

using Signing = SigningFixture;
using SigningForPeer = SigningFixtureWithKeys;
INSTANTIATE_WITH_BOTH_KEYS(SigningForPeer);

// In one call the content is included only when 0x20 is set and 0x01 is not: 0x21 is detached
// again. Signing a digest stays detached even with 0x20, since the content itself was never
// passed.
TEST_P(SigningForPeer, OneCallIsAttachedOnlyInMemoryAndNotDetached) {
  for (const uint32_t flags : {0x20, 0x22, 0x70, 0x1020})
    EXPECT_TRUE(PeerAccepts(Sign(signer, content, flags, L"Согласовано"), content, {"-cades"})) << flags;
  for (const uint32_t flags : {0x00, 0x01, 0x21})
    EXPECT_TRUE(PeerAcceptsDetached(Sign(signer, content, flags), content)) << flags;
  EXPECT_TRUE(PeerAcceptsDetached(SignDigest(signer, PeerDigest(content), 0x20), content));

  // Adds 0x80 to 0x20, which leaves the certificate out. OpenSSL fails at first and succeeds once
  // it is given the certificate, so the signature itself is good.
  const Bytes withoutCertificate = Sign(signer, content, 0xA0);
  EXPECT_FALSE(PeerAccepts(withoutCertificate, content));
  EXPECT_TRUE(PeerAccepts(withoutCertificate, content, {"-certfile", signer.certFile}));
}

TEST_P(SigningForPeer, StreamsInAnyChunksToAFile) {
  // The content has 10540 bytes, so the largest chunk size leaves a last chunk of 300.
  for (const size_t chunkSize : {1, 7, 10240}) {
    StartSigning(signer, 0, L"подпись");
    FeedSigning(content, chunkSize);
    EXPECT_TRUE(PeerAccepts(ReadFile("подпись"), content)) << chunkSize;
  }
  // The default differs from the single call: a stream with flags 0 includes the content, and
  // either of these flags makes it detached.
  for (const uint32_t flags : {ZORV_SIGN_DETACHED, ZORV_SIGN_NO_SIGNING_TIME}) {
    StartSigning(signer, flags, L"подпись");
    FeedSigning(content, 7);
    EXPECT_TRUE(PeerAcceptsDetached(ReadFile("подпись"), content)) << flags;
  }
  // The final chunk above ended the operation, so there is nothing left to update.
  EXPECT_TRUE(Refused(CryptMessageUpdate(nullptr, 0, true), {3000}));
}

TEST_P(SigningForPeer, BareSignatureIsOverTheContentDigest) {
  const Bytes publicKey = OpenSsl({"x509 -pubkey -noout -in", signer.certFile});
  const bool rsa = GetParam() == KeyKind::Rsa;
  for (const Bytes& der : {Sign(signer, content, 0x100), SignDigest(signer, PeerDigest(content), 0x100)}) {
    DerNode bare = DerNode::Parse(der);
    EXPECT_EQ(bare[0], DerNode::Oid(rsa ? "1.2.840.113549.1.1.1" : "1.2.643.2.2.19"));
    // OpenSSL hashes the content itself here, which shows that the signature covers the content
    // digest directly, with no signed attributes in between.
    OpenSsl({"dgst", rsa ? "-sha256" : "-md_gost94", "-verify", publicKey, "-signature", bare[1].content,
             content});
  }
}

TEST_F(Signing, EmptyContentIsSigned) {
  // OpenSSL's engine has another GOST hash of nothing, so it can judge only RSA here.
  const Signer rsa(root, {.key = KeyKind::Rsa});
  StartSigning(rsa, 0, L"rsa");
  FeedSigning({});
  EXPECT_TRUE(PeerAccepts(ReadFile("rsa"), {}));

  StartSigning(signer, 0, L"gost");
  FeedSigning({});
  EXPECT_EQ(ToHex(SignersNode(ReadFile("gost")).WithOid(oid::kMessageDigest).At({1, 0}).content),
            ToHex(FromHex("981e5f3ca30c841487830f84fb433e13ac1101569b9c13584ac483234cd656c0")));
}

TEST_F(Signing, ReturnedPiecesAreTheStreamedForm) {
  const Bytes large(300, 0x55);
  // The first chunk brings the header with it, an empty chunk produces nothing, not even a buffer,
  // and each other chunk becomes an octet string of its own. The 300 bytes also need a length of
  // more than one byte (82 01 2C).
  const std::pair<ByteView, Bytes> steps[] = {
      {AsBytes("ab"), FromHex("3080 06092A864886F70D010702 A080 3080 020101 310A 3008 06062A8503020209"
                              "3080 06092A864886F70D010701 A080 2480 04026162")},
      {{}, {}},
      {large, DerNode::Primitive(0x04, large).Encode()}};
  Bytes message, signedContent;
  StartSigning(signer, 0);
  for (const auto& [chunk, expected] : steps) {
    OutBuffer out;
    MustSucceed(CryptMessageUpdateReturnData(chunk.data(), chunk.size(), false, &out.data, &out.size));
    EXPECT_EQ(out.bytes(), expected);
    EXPECT_EQ(out.data == nullptr, expected.empty());
    Append(message, out.bytes());
    Append(signedContent, chunk);
  }
  OutBuffer end;
  // The closing piece holds the signature, so it is judged by verifying the joined pieces rather
  // than byte by byte.
  MustSucceed(CryptMessageUpdateReturnData(nullptr, 0, true, &end.data, &end.size));
  Append(message, end.bytes());
  EXPECT_TRUE(PeerAccepts(message, signedContent));
}

TEST_F(Signing, AttributesFollowTheFlagsAndTheComment) {
  // An empty comment adds no attribute, just like none at all, and the flag drops the signing
  // time, which leaves three.
  DerNode plain = SignersNode(Sign(signer, content, ZORV_SIGN_NO_SIGNING_TIME, L""));
  EXPECT_EQ(plain[0].Child(kSignedAttrs).children.size(), 3u);
  // The path leads through the attribute's values to the first certificate identifier, whose index
  // 1 is the hash of the whole certificate, after the algorithm at index 0.
  EXPECT_EQ(plain.WithOid(oid::kSigningCertificateV2).At({1, 0, 0, 0, 1}).content, PeerDigest(signer.der));

  DerNode full = SignersNode(Sign(signer, content, 0, L"aя"));
  // Each of the two characters takes four bytes, hence the length of 8.
  EXPECT_EQ(full.WithOid("1.2.7.34.6.3.5").At({1, 0}).Encode(), FromHex("1E08 00000061 0000044F"));
  EXPECT_EQ(full.WithOid(oid::kSigningTime).At({1, 0}).tag, 0x17);
}

TEST_F(Signing, LockedKeyNeedsItsPin) {
  const Signer locked(root, {.pin = L"1234"});
  OutBuffer out;
  // The wrong PIN is tried first, so the stream below also shows that the key remains usable after
  // a refusal.
  EXPECT_EQ(SignData(content.data(), 1, locked.der.data(), locked.der.size(), L"4321", nullptr, 0, &out.data,
                     &out.size),
            0);
  EXPECT_EQ(out.data, nullptr);
  StartSigning(locked, 0, L"signature");
  FeedSigning(content);
  EXPECT_TRUE(PeerAccepts(ReadFile("signature"), content));
}

TEST_F(Signing, BadArgumentsAreRefusedBeforeAnyOutput) {
  unsetenv("ZORV_TSP_URL");
  OutBuffer out;
  const auto signData = [&](ByteView data, ByteView cert, uint32_t flags) {
    return SignData(data.data(), data.size(), cert.data(), cert.size(), nullptr, nullptr, flags, &out.data,
                    &out.size);
  };
  const auto signHash = [&](size_t size, uint32_t flags) {
    // The first bytes of the content serve as the hash, as only the length matters for these
    // refusals.
    return SignHash(content.data(), size, signer.der.data(), signer.der.size(), flags, nullptr, &out.data,
                    &out.size);
  };
  EXPECT_TRUE(Refused(signData({}, signer.der, 0), {3000, 1006}));
  EXPECT_TRUE(Refused(signData(content, {}, 0), {3000, 1006}));
  // A CRL is well-formed DER, so this gets as far as being read as a certificate and fails there.
  EXPECT_TRUE(Refused(signData(content, crl, 0), {3000, 1000, 1001, 14001}));
  EXPECT_EQ(signData(content, root.der, 0), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({3000, 1000}));
  for (const uint32_t flags : {0x4, 0x8, 0x200, 0x400}) {
    EXPECT_TRUE(Refused(signData(content, signer.der, flags), {3000, 1006})) << flags;
    EXPECT_TRUE(Refused(signHash(32, flags), {4010, 1006})) << flags;
  }
  // The signer's hash has 32 bytes, so one byte more is refused just as 20 or none.
  for (const size_t size : {0, 20, 33}) EXPECT_TRUE(Refused(signHash(size, 0), {4010, 1006})) << size;
  EXPECT_EQ(out.data, nullptr);

  // Flags 0x20 and 0x100 are accepted by the single call but refused for a stream, and before the
  // output file is created.
  for (const uint32_t flags : {0x20, 0x100, 0x200, 0x400}) {
    EXPECT_TRUE(
        Refused(InitCreateEds(signer.der.data(), signer.der.size(), L"out", nullptr, flags), {1000, 1006}))
        << flags;
  }
  EXPECT_FALSE(std::filesystem::exists("out"));
}

TEST_F(Signing, FailureAndCancellingEndTheOperation) {
  StartSigning(signer, 0, L"kept");
  EXPECT_TRUE(Refused(CryptMessageUpdate(nullptr, 1, false), {3000, 1006}));
  // The failed update has already ended the operation, so cancelling finds none and reports 3000.
  // It must not delete the partial file that the failure left behind.
  CancelCreateEdsOperation();
  EXPECT_EQ(TakeErrors(), Codes{3000});
  EXPECT_FALSE(ReadFile("kept").empty());

  StartSigning(signer, 0, L"replaced");
  // Starting anew drops the unfinished operation but keeps its file; the cancel then deletes only
  // the file of the current one.
  StartSigning(signer, 0, L"cancelled");
  CancelCreateEdsOperation();
  EXPECT_TRUE(std::filesystem::exists("replaced"));
  EXPECT_FALSE(std::filesystem::exists("cancelled"));
  EXPECT_TRUE(Refused(CryptMessageUpdate(nullptr, 0, true), {3000}));

  std::filesystem::create_symlink("/dev/null", "device");
  StartSigning(signer, 0, L"device");
  CancelCreateEdsOperation();
  // The check follows the link, so it holds only if both the link and its target are still there.
  EXPECT_TRUE(std::filesystem::exists("device"));
}

TEST_F(Signing, CancellingInAnotherDirectoryDeletesTheRightFile) {
  std::filesystem::create_directory("other");
  WriteText("other/out", "precious");
  StartSigning(signer, 0, L"out");
  // Moves to a directory where the same relative name means another file. The cancel must delete
  // the one opened at the start.
  std::filesystem::current_path("other");
  CancelCreateEdsOperation();
  std::filesystem::current_path("..");
  EXPECT_FALSE(std::filesystem::exists("out"));
  EXPECT_EQ(ReadText("other/out"), "precious");
}

TEST_F(Signing, OutputThatFailsIsNeverASuccess) {
  for (const wchar_t* name : {L"/dev/full", L"missing/out", L""})
    EXPECT_TRUE(Refused(InitCreateEds(signer.der.data(), signer.der.size(), name, nullptr, 0), {1000}));

  // Room for the header and a short chunk only.
  const auto withSmallDisk = [&](size_t chunkSize) {
    StartSigning(signer, 0, L"out");
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Captures the limit by value before it is lowered, so leaving the scope restores the original
    // one.
    const ScopeExit restore([limit] { setrlimit(RLIMIT_FSIZE, &limit); });
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    return CryptMessageUpdate(content.data(), chunkSize, true);
  };
  // Exceeding the file size limit raises this signal, which ends the process by default. Once
  // ignored, the write fails with an error instead, so this must precede both calls.
  std::signal(SIGXFSZ, SIG_IGN);
  EXPECT_TRUE(Refused(withSmallDisk(200), {3000, 8003}));
  // Ten bytes still fit below the limit of 100, so the failure comes only when the signature is
  // written at the end, and with a different code.
  EXPECT_TRUE(Refused(withSmallDisk(10), {3000, 8004}));
}

}  // namespace

/*
 * Tests signing in two steps. The first reads the message in the file "signature" and returns a
 * hash, writing attached content to the scratch file "data"; the second merges a signer made over
 * that hash into an output file. Between the steps the library holds one pending operation, which
 * a new start replaces and a join ends, whether it succeeds or fails. The tests share these
 * relative file names, judge good results with OpenSSL, and check after failures that no file was
 * harmed.
 */
#include "tests/messages/SigningFixture.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

namespace {

using std::filesystem::exists;

/// Step one on the file "signature".
int TryBegin(const TestCert& signer, bool detached, const wchar_t* dataFile, OutBuffer& hash) {
  // Returns the raw result, so that refusals can be tested with it too.
  return InitAddSignByHash(L"signature", detached, dataFile, signer.der.data(), signer.der.size(), &hash.data,
                           &hash.size);
}

/// The same with the file "data"; gives the hash.
Bytes Begin(const TestCert& signer, bool detached) {
  OutBuffer hash;
  MustSucceed(TryBegin(signer, detached, L"data", hash));
  return hash.bytes();
}

int Join(ByteView signerCms, const wchar_t* outputFile) {
  return AddSignByHashJoinComponents(signerCms.data(), signerCms.size(), outputFile);
}

using SignByHash = SigningFixture;
using SignByHashForPeer = SigningFixtureWithKeys;
INSTANTIATE_WITH_BOTH_KEYS(SignByHashForPeer);

TEST_P(SignByHashForPeer, AttachedMessageIsExtendedInPlace) {
  Trust(root);
  InstallCrl(crl);
  for (const char* form : {"-nodetach", "-nodetach -stream"}) {
    SCOPED_TRACE(form);
    WriteFile("signature", PeerMessage(form));
    // Left pending on purpose: the second start replaces this operation while both use the same
    // scratch file.
    Begin(signer, false);
    const Bytes hash = Begin(signer, false);
    EXPECT_EQ(hash, PeerDigest(content));
    EXPECT_EQ(ReadFile("data"), content) << "the replaced operation took the scratch file with it";
    MustSucceed(Join(SignDigest(signer, hash), L"signature"));

    const Bytes result = ReadFile("signature");
    EXPECT_TRUE(PeerAccepts(result, content));
    EXPECT_TRUE(Verify(result).AllValid()) << "the joined signer has signed id-data";
    ExpectPeerFieldsKept(result);
    EXPECT_EQ(SignersNode(result).children.size(), 2u);
    // The content is written in pieces: its 10540 bytes become one of 10240, checked here, and a
    // rest of 300.
    EXPECT_EQ(SignedDataNode(result).At({2, 1, 0, 0}).content.size(), 10240u);
    EXPECT_FALSE(exists("data"));
  }
}

TEST_F(SignByHash, DetachedMessageTakesAPeersSignerAndItsCertificateOnce) {
  const TestCert remote = root.Issue({.key = KeyKind::Rsa});
  WriteFile("signature", Sign(signer, content, 0));
  WriteFile("data", content);
  for (const char* form : {"-cades", "-noattr"}) {
    Begin(remote, true);
    // The output is the input of the next round, so the second join meets a message that already
    // has this signer's certificate. The result has three signers but two certificates.
    MustSucceed(Join(PeerSigned(remote, content, form), L"signature"));
  }
  const Bytes result = ReadFile("signature");
  EXPECT_TRUE(PeerAcceptsDetached(result, content));
  EXPECT_EQ(SignersNode(result).children.size(), 3u);
  EXPECT_EQ(SignedDataNode(result).Child(kCertificates).children.size(), 2u);
  // For a detached message "data" belongs to the caller and must outlive the join; for an attached
  // one it is scratch and is removed.
  EXPECT_EQ(ReadFile("data"), content);
}

TEST_F(SignByHash, OnlyTheExpectedSignatureIsJoined) {
  const Bytes good = Sign(signer, content, 0);
  const auto edited = [&](auto edit) {
    DerNode message = DerNode::Parse(good);
    edit(message.At({1, 0, -1}));
    return message.Encode();
  };
  const std::pair<const char*, Bytes> offers[] = {
      {"other content", Sign(signer, AsBytes("other"), 0)},
      {"other signer", Sign(Signer(root), content, 0)},
      {"other name", edited([](DerNode& signers) {
         // The last byte of the serial number changes, so the signer now names a different
         // certificate.
         signers.At({0, 1, 1}).content.back() ^= 1;
       })},
      {"damaged value", edited([](DerNode& signers) {
         // The last field is the signature value, as these signers have no unsigned attributes.
         signers.At({0, -1}).content[5] ^= 1;
       })},
      {"no signer", edited([](DerNode& signers) { signers.children.clear(); })}};
  WriteFile("signature", Sign(signer, content));
  for (const auto& [name, offer] : offers) {
    // Needed for each offer, because a refused join ends the operation.
    Begin(signer, false);
    EXPECT_EQ(Join(offer, L"out"), 0) << name;
    EXPECT_THAT(TakeErrors(), StartsWithCodes({4008})) << name;
  }
  // This signature would have fitted, but the last refusal has already ended the operation.
  EXPECT_TRUE(Refused(Join(good, L"out"), {4008}));

  WriteFile("signature", PeerMessage("-nodetach"));
  const TestCert remote = root.Issue();
  Begin(remote, false);
  // A joined signer may have signed id-data in place of the message's own type, as tested above,
  // but not an unrelated third type.
  EXPECT_TRUE(Refused(Join(PeerSigned(remote, content, "-econtent_type 1.2.3"), L"out"), {4008}));

  // The stamp is only an empty sequence, so its mere presence on an existing signer is enough to
  // refuse another one.
  WriteFile("signature", Archived(Sign(signer, content)));
  Begin(signer, false);
  EXPECT_TRUE(Refused(Join(good, L"out"), {4008, 4012}));
  EXPECT_FALSE(exists("out") || exists("data"));
}

TEST_F(SignByHash, FailedSplitHarmsNoFile) {
  const Bytes message = Sign(signer, content);
  OutBuffer hash;
  WriteFile("signature", message);
  // A second name for the same file. Comparing paths would miss it, and writing the content there
  // would destroy the message being read.
  std::filesystem::create_hard_link("signature", "link");
  EXPECT_TRUE(Refused(TryBegin(signer, false, L"link", hash), {4005, 4006, 1006}));
  EXPECT_TRUE(Refused(TryBegin(signer, false, nullptr, hash), {4005, 4006, 14003}));
  EXPECT_TRUE(Refused(TryBegin(signer, true, nullptr, hash), {4005, 1006}));
  EXPECT_TRUE(Refused(TryBegin(signer, false, L"/dev/full", hash), {4005, 4006, 8003}));
  EXPECT_EQ(ReadFile("signature"), message);

  WriteFile("data", content);
  WriteFile("signature", ByteView(message).first(message.size() - 1));
  EXPECT_TRUE(Refused(TryBegin(signer, false, L"data", hash), {4005, 4006, 14001}));
  // A detached message has no content to split off, so asking for the attached form fails and
  // leaves the existing "data" alone.
  WriteFile("signature", Sign(signer, content, 0));
  EXPECT_TRUE(Refused(TryBegin(signer, false, L"data", hash), {4005, 4006}));
  EXPECT_EQ(ReadFile("data"), content);
}

TEST_F(SignByHash, FailedJoinHarmsNoFile) {
  const Bytes attached = Sign(signer, content);
  const Bytes detached = Sign(signer, content, 0);
  WriteFile("signature", attached);
  // Another spelling of the scratch file's own name, which would make the join write over the
  // content it reads.
  EXPECT_TRUE(Refused(Join(SignDigest(signer, Begin(signer, false)), L"./data"), {4008, 1006}));
  EXPECT_TRUE(Refused(Join(SignDigest(signer, Begin(signer, false)), L"/dev/full"), {4008, 8000}));
  // Whoever changed the scratch file between the steps owns it now, whatever its size.
  for (const Bytes& foreign :
       {ToBytes(AsBytes("not the content any more")), SampleBytes(content.size(), 2)}) {
    Begin(signer, false);
    WriteFile("data", foreign);
    EXPECT_TRUE(Refused(Join(detached, L"signature"), {4008, 8001}));
    EXPECT_EQ(ReadFile("signature"), attached);
    EXPECT_EQ(ReadFile("data"), foreign);
  }

  WriteFile("signature", detached);
  WriteFile("data", content);
  // Here "./data" is the caller's own content file, which has to survive the refusal.
  EXPECT_TRUE(Refused(Join(SignDigest(signer, Begin(signer, true)), L"./data"), {4008, 1006}));
  EXPECT_TRUE(Refused(Join(SignDigest(signer, Begin(signer, true)), L"/dev/full"), {4008}));
  EXPECT_EQ(ReadFile("data"), content);
  EXPECT_EQ(ReadFile("signature"), detached);
}

}  // namespace

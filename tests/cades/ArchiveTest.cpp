/*
 * Tests archive time-stamps on CAdES signatures: how they are made, what they cover, how they are
 * checked and when they are refused. A message is signed, upgraded and archived through files by
 * the fixture, then often parsed into a DER tree, altered, encoded again and verified. To put a
 * forged or late stamp over the right input, a test takes the newest stamp out of a copy of the
 * signer, computes the input from that copy, and overwrites the stamp in the message itself.
 * Verification results and error codes are read back from the library after the call that left
 * them, so a helper such as ArchiveTimes has to follow a verification.
 */
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/cades/CadesFixture.h"
#include "tests/support/Child.h"
#include "tests/support/token/SoftToken.h"

namespace {

using testing::ElementsAre;

/// The archive stamps of the first signer, from the thread's verification.
std::vector<FILETIME> ArchiveTimes() {
  OutRecord<SignTspInfo, FreeSignTspInfo> stamps;
  MustSucceed(GetSignatureTspInfo(0, &stamps.pointer));
  std::vector<FILETIME> times;
  // Slot 1 holds the ES-C stamp, so the archive stamps start at slot 2. With two slots or fewer
  // the result is empty.
  for (uint32_t slot = 2; slot < stamps->count; ++slot) times.push_back(stamps->items[slot]->genTime);
  // Stored order is DER's and says nothing about age; after sorting, front() is the oldest.
  std::ranges::sort(times);
  return times;
}

// Returns the values of the attribute, not the attribute. The reference points into the signer's
// tree, so adding or erasing attributes there can invalidate it.
std::vector<DerNode>& ArchiveStampsOf(DerNode& signer) {
  return AttributeOf(signer, oid::kArchiveTimeStamp)[1].children;
}

/// Takes out the newest archive stamp, which DER puts first since it has no proofs yet.
DerNode TakeNewestStamp(DerNode& signer) {
  DerNode& attribute = AttributeOf(signer, oid::kArchiveTimeStamp);
  const DerNode newest = attribute[1].Remove(0);
  // The first archive stamp was computed when the signer had no such attribute, so an empty one
  // must not stay behind. The copy is needed because std::erase shifts elements over the very one
  // it would be comparing with.
  if (attribute[1].children.empty()) std::erase(signer.Child(kTag1).children, DerNode(attribute));
  return newest;
}

/// The kinds of access to some files, from the moment it is made.
class AccessLog {
 public:
  // Without IN_NONBLOCK, Masks would wait forever once the queue is drained. fd_ is declared
  // before watches_ and is therefore ready when the watches are added.
  explicit AccessLog(std::initializer_list<const char*> paths) : fd_(inotify_init1(IN_NONBLOCK)) {
    // Watches are kept in the order of the paths, which is how Masks finds the index of an event.
    for (const char* path : paths) watches_.push_back(inotify_add_watch(fd_, path, kEvents));
  }
  ~AccessLog() { close(fd_); }

  /// One mask for each path, in order.
  std::vector<uint32_t> Masks() const {
    std::vector<uint32_t> masks(watches_.size());
    // The buffer is read through inotify_event pointers and so needs that type's alignment.
    alignas(inotify_event) char buffer[4096];
    // Reading consumes the events: a second call would report just what has happened since the
    // first.
    for (ssize_t size; (size = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const auto watch = std::ranges::find(watches_, event->wd);
        // The mask drops what the kernel adds unasked, such as IN_IGNORED when a watched file is
        // replaced and its inode goes.
        if (watch != watches_.end()) masks[watch - watches_.begin()] |= event->mask & kEvents;
        // Events vary in length, as a name of event->len bytes may follow the fixed part.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return masks;
  }

  // Closing a file that was opened for writing raises IN_CLOSE_WRITE even if nothing was written,
  // so a mere attempt shows too.
  static constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;

 private:
  const int fd_;
  std::vector<int> watches_;
};

/// By this thread so far.
uint64_t BytesRead() {
  // The first line of this file is a label and the number of bytes that read calls returned,
  // including those served from the page cache. If it cannot be read the count stays 0.
  std::string label;
  uint64_t count = 0;
  std::ifstream("/proc/thread-self/io") >> label >> count;
  return count;
}

class ArchivingWithPeers : public CadesFixtureWithKeys {
 protected:
  // Archives twice and lets the peer verify the result, then recomputes both imprints and verifies
  // again with hardly anything but the message at hand. `data` is the detached content; nullopt
  // means that the message carries its own.
  void ExpectTwoStampsInARow(const Bytes& advanced, std::optional<ByteView> data) {
    const Bytes twice = Archive(Archive(advanced, data), data);
    EXPECT_EQ(PeerVerified(twice, data ? Command{"-content", *data} : Command{}), content);

    DerNode message = DerNode::Parse(twice);
    DerNode info = SignerOf(message);
    // Peels from the newest inwards: with the second stamp gone, info is what that stamp covered,
    // the first stamp included; with both gone, what the first covered.
    for (int stamp = 0; stamp < 2; ++stamp) {
      const Bytes imprint = ImprintOf(TakeNewestStamp(info));
      EXPECT_EQ(imprint, PeerDigest(ArchiveInput(message, info, content))) << stamp;
    }

    // From here the signer's CA certificate and revocation data have to come out of the message.
    // The authority's CA and the CRLs are put back because the newest stamp carries no proofs of
    // its own yet.
    server.Stop();
    ForgetAllButRoot();
    InstallCert(L"CA", tsaCa.der);
    InstallCrl(rootCrl);
    InstallCrl(tsaCaCrl);
    const Verification outcome = VerifyFromFiles(twice, data);
    ASSERT_TRUE(IsValidAdvanced(outcome));
    // expiry was last written by the second Archive, so the end that archiving announced must be
    // the one that verification finds.
    EXPECT_TRUE(outcome.Signer().deathTime == expiry);
    EXPECT_TRUE(ArchiveTimes().at(0) < ArchiveTimes().at(1));
  }
};

INSTANTIATE_WITH_BOTH_KEYS(ArchivingWithPeers);

TEST_P(ArchivingWithPeers, Attached) {
  ExpectTwoStampsInARow(Upgrade(Sign(signer, content)), std::nullopt);
}

TEST_P(ArchivingWithPeers, Detached) {
  ExpectTwoStampsInARow(Upgrade(Sign(signer, content, ZORV_SIGN_DETACHED), UpgradeSignedToAdvanced13),
                        content);
}

TEST_P(ArchivingWithPeers, AttachedMessageKeepsItsCrlsAndContentType) {
  DerNode message =
      DerNode::Parse(PeerSigned(root.Issue(), content, "-cades -nodetach -econtent_type 1.2.3.4"));
  // In SignedData the CRLs follow version, digest algorithms, content and certificates, hence
  // position 4.
  message.At({1, 0}).Insert(4, DerNode::Constructed(kTag1, {DerNode::Parse(rootCrl)}));
  const Bytes advanced = Upgrade(message.Encode());

  DerNode data = DerNode::Parse(Archive(advanced)).At({1, 0});
  EXPECT_EQ(data.At({2, 0}), DerNode::Oid("1.2.3.4"));
  EXPECT_EQ(data.Child(kTag1)[0].Encode(), rootCrl);
  ExpectTwoStampsInARow(advanced, std::nullopt);
}

class Archiving : public OwnTsaFixture {
 protected:
  /// The codes of a call that must fail, and write no output.
  Codes Refusal(const std::function<void(ArchiveTsParams&)>& change) {
    // These parameters describe an attached signature; each caller spoils or sets what it wants to
    // see refused.
    ArchiveTsParams params = {L"signature", 0, L"scratch", false, L"data", tspUrl.c_str(), L"output"};
    change(params);
    EXPECT_EQ(TimeStampingForArchiveOfSignature(&params, &expiry), 0);
    // This also relies on no earlier call in the same test having left an output file.
    EXPECT_FALSE(std::filesystem::exists("output"));
    return TakeErrors();
  }

  Codes RefusalOf(ByteView message, uint32_t index = 0) {
    WriteFile("signature", message);
    return Refusal([&](ArchiveTsParams& params) { params.signerIndex = index; });
  }

  // Built after the base class, whose signer, server and stamp URL it needs.
  const Bytes advanced = Upgrade(Sign(signer, content));
};

TEST_F(Archiving, ReadsADetachedSignatureFileThatIsPadded) {
  Bytes padded = Upgrade(PeerSigned(root.Issue(), content, "-cades"));
  // Adds 10240 zero octets behind the DER, which must neither stop the reader nor end up in the
  // archived message.
  padded.resize(padded.size() + 10240);
  EXPECT_EQ(PeerVerified(padded, {"-content", content}), content);
  const Bytes archived = Archive(padded, content);
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(archived, content)));
  EXPECT_EQ(PeerVerified(archived, {"-content", content}), content);
}

TEST_F(Archiving, OutlastsEveryEarlierAuthority) {
  // The lifetimes are staggered: the second authority ends after 3 years and the third after 9, so
  // at 2 years both are alive and at 5 only the third is.
  const Signer second(root, {.cert = {.extensions = kTsaProfile, .notAfter = 3 * kYear}});
  const Signer third(root, {.cert = {.extensions = kTsaProfile, .notAfter = 9 * kYear}});
  StampWith(second);
  const Bytes once = Archive(advanced);
  Bytes twice;
  {
    // By now the signature no longer verifies without an archive stamp, but `once` can still be
    // renewed. The block ends this shift before the next one begins.
    const ShiftedClock later(2 * kYear);
    EXPECT_THAT(Verify(advanced).Signer().codes, ElementsAre(11024, 5004, 16000));
    StampWith(third);
    twice = Archive(once);
    EXPECT_TRUE(expiry > ClockTime(6 * kYear));
  }
  const ShiftedClock muchLater(5 * kYear);
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(twice)));
  const SignerResult lapsed = VerifyFromFiles(once).Signer();
  EXPECT_THAT(lapsed.codes, StartsWithCodes({19000, 19007, 5005}));
  EXPECT_FALSE(lapsed.certificateValid || lapsed.timeFromTimeStamp);

  // A genuine stamp comes too late once the authority before it has expired.
  for (const auto& [archived, code] : {std::pair(once, 19002u), {twice, 19005u}}) {
    DerNode message = DerNode::Parse(archived);
    DerNode info = SignerOf(message);
    TakeNewestStamp(info);
    // The stamp covers the right input and its authority is alive, so only the gap before it can
    // be at fault. In `once` the stamp before it is the ES-C stamp, in `twice` the first archive
    // stamp, and the codes tell the two apart.
    ArchiveStampsOf(SignerOf(message)).front() = OwnStamp(third, ArchiveInput(message, info, content));
    EXPECT_THAT(VerifyFromFiles(message.Encode()).Signer().codes, StartsWithCodes({19000, code, 11012}));
  }
}

TEST_F(Archiving, OfTwoStampsFromOneSecondTheOneWithoutProofsIsTheLater) {
  DerNode message = DerNode::Parse(Archive(Archive(advanced)));
  // Verified just to fill what ArchiveTimes reads.
  VerifyFromFiles(message.Encode());
  DerNode info = SignerOf(message);
  TakeNewestStamp(info);
  // Its algorithm differs from the first stamp's, too.
  ArchiveStampsOf(SignerOf(message)).front() =
      OwnStamp(ownTsa, ArchiveInput(message, info, content), ArchiveTimes().front());
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(message.Encode())));
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(Archive(message.Encode()))));

  // The end of validity follows the same order, also when DER puts the later stamp behind: here its token is
  // the longer, by certificates to spare.
  const Signer lasting(root, {.cert = {.extensions = kTsaProfile, .notAfter = 5 * kYear}});
  // This stamp has the time of the older one but an authority that lasts 5 years, so the end of
  // validity reveals which of the two was taken as the later.
  DerNode later = OwnStamp(lasting, ArchiveInput(message, info, content), ArchiveTimes().front());
  // The elements of a SET OF are sorted by their encodings, and a longer element has the greater
  // length octets. Eight spare certificates push this token behind the older stamp, which the
  // assertion on the sizes confirms.
  for (int copy = 0; copy < 8; ++copy)
    later.At({1, 0}).Child(kTag0).children.push_back(DerNode::Parse(ca.der));
  std::vector<DerNode>& stamps = ArchiveStampsOf(SignerOf(message));
  // The older stamp, at the back until now, moves to the front. The list copies both nodes before
  // the vector is overwritten.
  stamps = {stamps.back(), later};
  ASSERT_LT(stamps.front().Encode().size(), stamps.back().Encode().size());
  const Verification outcome = VerifyFromFiles(message.Encode());
  ASSERT_TRUE(IsValidAdvanced(outcome));
  EXPECT_TRUE(outcome.Signer().deathTime > ClockTime(4 * kYear));
}

// Over the right input, but older than the ES-C stamp that it covers; and one that is yet to come.
TEST_F(Archiving, StampIsNeverOlderThanWhatItCovers) {
  DerNode message = DerNode::Parse(Archive(advanced));
  VerifyFromFiles(message.Encode());
  OutRecord<SignTspInfo, FreeSignTspInfo> stamps;
  MustSucceed(GetSignatureTspInfo(0, &stamps.pointer));
  const FILETIME escTime = stamps->items[1]->genTime;
  DerNode info = SignerOf(message);
  TakeNewestStamp(info);
  const Bytes input = ArchiveInput(message, info, content);

  // Offsets from the time of the ES-C stamp. An equal time is accepted, one second less is not,
  // and a day ahead fails with other codes than a stamp that is too old.
  const std::pair<std::chrono::seconds, Codes> cases[] = {
      {-1h, {19000, 19004}}, {-1s, {19000, 19004}}, {0s, {}}, {24h, {19000, 19007, 6016}}};
  for (const auto& [fromEsc, codes] : cases) {
    SCOPED_TRACE(fromEsc.count());
    ArchiveStampsOf(SignerOf(message)).front() =
        OwnStamp(ownTsa, input, AddSeconds(escTime, fromEsc.count()));
    const Verification outcome = VerifyFromFiles(message.Encode());
    EXPECT_EQ(outcome.Signer().codes, codes);
    EXPECT_EQ(IsValidAdvanced(outcome), codes.empty());
  }
}

// Its tampering is reported, though the signer is then judged as one that is not advanced.
TEST_F(Archiving, StampsOfASignerThatIsNoLongerAdvancedDoNotMatch) {
  // Two ways to a signer with an archive stamp but no ES-C stamp: one lost it after archiving, the
  // other never had it and carries a stamp over the bare content.
  DerNode withoutEsc = DerNode::Parse(Archive(advanced));
  std::erase(SignerOf(withoutEsc).Child(kTag1).children,
             AttributeOf(SignerOf(withoutEsc), oid::kEscTimeStamp));
  DerNode stamped = DerNode::Parse(Upgrade(Sign(signer, content), AddSignatureTimeStamp));
  AddUnsigned(SignerOf(stamped), oid::kArchiveTimeStamp, {OwnStamp(ownTsa, content)});
  for (const DerNode& message : {withoutEsc, stamped}) {
    const SignerResult result = VerifyFromFiles(message.Encode()).Signer();
    EXPECT_TRUE(result.valid() && result.timeFromTimeStamp && !result.isAdvanced);
    EXPECT_THAT(result.codes, ElementsAre(19000, 19004));
  }
}

// As other implementations archive a CAdES-T with its values: without an ES-C stamp the signer is not
// advanced, and its stamp is not checked, but neither is it called a mismatch unless its imprint was computed
// and differs. The test makes the input of RFC 5126 6.4.1 itself.
TEST_F(Archiving, StampOverASignerThatWasNeverAdvancedIsNotCheckedNorCalledAMismatch) {
  DerNode message = DerNode::Parse(advanced);
  // Taking out the references as well as the ES-C stamp leaves the signature time-stamp and the
  // values.
  for (const char* type : {oid::kEscTimeStamp, oid::kCertificateRefs, oid::kRevocationRefs}) {
    const DerNode attribute = AttributeOf(SignerOf(message), type);
    std::erase(SignerOf(message).Child(kTag1).children, attribute);
  }
  const SignerResult before = VerifyFromFiles(message.Encode()).Signer();
  ASSERT_TRUE(before.valid() && before.timeFromTimeStamp && !before.isAdvanced);
  ASSERT_EQ(before.codes, Codes{});
  const Bytes input = ArchiveInput(message, SignerOf(message), content);
  DerNode stamp = OwnStamp(ownTsa, input);
  // Confirms with OpenSSL that the token's imprint is the SHA-256 of the input built here; At({2,
  // 1}) is the hash within messageImprint.
  EXPECT_EQ(DerNode::Parse(TstInfoOf(stamp)).At({2, 1}).content, OpenSsl({"dgst -binary -sha256", input}));
  AddUnsigned(SignerOf(message), oid::kArchiveTimeStamp, {stamp});
  // The stamp stays while a value that it covers goes, so the computed imprint differs.
  DerNode changed = message;
  std::erase(SignerOf(changed).Child(kTag1).children,
             DerNode(AttributeOf(SignerOf(changed), oid::kRevocationValues)));

  const struct {
    const char* name;
    Verification outcome;
    Codes codes;
  } cases[] = {
      {"matching", VerifyFromFiles(message.Encode()), {19008}},
      {"without the content again", Verify(message.Encode()), {19008}},
      {"a value under it taken out", VerifyFromFiles(changed.Encode()), {19000, 19004}},
  };
  for (const auto& [name, outcome, codes] : cases) {
    SCOPED_TRACE(name);
    const SignerResult& result = outcome.Signer();
    EXPECT_EQ(result.valid(), before.valid());
    EXPECT_EQ(result.timeFromTimeStamp, before.timeFromTimeStamp);
    EXPECT_FALSE(result.isAdvanced);
    EXPECT_EQ(result.codes, codes);
  }
}

// As another implementation may have made it, over unsigned attributes that are not stored in DER's order.
TEST_F(Archiving, StampOverTheStoredOrderOfTheAttributesHolds) {
  DerNode message = DerNode::Parse(Archive(advanced));
  std::vector<DerNode>& attributes = SignerOf(message).Child(kTag1).children;
  std::erase(attributes, AttributeOf(SignerOf(message), oid::kArchiveTimeStamp));
  // Reversing a set that was in DER's order leaves it out of order.
  std::ranges::reverse(attributes);
  const DerNode info = SignerOf(message);
  // Verification must accept a stamp over either order: `sorted` chooses whether the input holds
  // the attributes as DER sorts them or as they are stored.
  for (const bool sorted : {true, false}) {
    SCOPED_TRACE(sorted);
    DerNode archived = message;
    AddUnsigned(SignerOf(archived), oid::kArchiveTimeStamp,
                {OwnStamp(ownTsa, ArchiveInput(message, info, content, sorted))});
    EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(archived.Encode())));
  }
}

TEST_F(Archiving, StampThatIsNoLaterThanTheLastIsRefused) {
  // The first archive stamp covers the ES-C stamp, the second the first.
  const Bytes once = Archive(advanced);
  // The authority's clock now runs five minutes behind, so its stamps predate those already in the
  // messages. `once` has to be made before this.
  StampWith(ownTsa, -5min);
  for (const Bytes& message : {advanced, once})
    EXPECT_THAT(RefusalOf(message), StartsWithCodes({18000, 18007}));
}

TEST_F(Archiving, ValidSignatureIsNeverTurnedIntoOneThatFails) {
  // Once it has its proofs, DER would put the genuine ES-C stamp behind this other value.
  DerNode message = DerNode::Parse(advanced);
  DerNode& values = AttributeOf(SignerOf(message), oid::kEscTimeStamp)[1];
  values.children.push_back(OwnStamp(ownTsa, content));
  // The extra value does no harm yet, so the refusal below is due to what archiving would make of
  // the message.
  ASSERT_TRUE(IsValidAdvanced(Verify(message.Encode())));
  EXPECT_THAT(RefusalOf(message.Encode()), StartsWithCodes({18000, 18007, 11012}));

  StampWithoutNamingTheAuthority();
  // The inner Archive succeeds with such a stamp as the newest; it is the next round, which has to
  // build on it, that is refused.
  EXPECT_THAT(RefusalOf(Archive(advanced)), ElementsAre(18000, 18007, 6006));
}

TEST_F(Archiving, AnyChangeUnderTheStampIsFound) {
  const Bytes archived = Archive(advanced);
  const std::pair<const char*, std::function<void(DerNode&)>> changes[] = {
      {"a certificate added",
       [&](DerNode& m) {
         m.At({1, 0}).Child(kTag0).Insert(0, DerNode::Parse(tsa.der));
       }},
      {"a CRL added",
       [&](DerNode& m) {
         m.At({1, 0}).Insert(4, DerNode::Constructed(kTag1, {DerNode::Parse(rootCrl)}));
       }},
      {"an attribute added",
       [](DerNode& m) { SignerOf(m).Child(kTag1).Insert(0, AttributeNode("1.2.3", Sequence({}))); }},
      {"a replayed stamp",
       [&](DerNode& m) { ArchiveStampsOf(SignerOf(m)).front() = OwnStamp(ownTsa, content); }},
  };
  // Each change starts from a fresh parse of the archived message, so no two of them add up.
  for (const auto& [name, change] : changes) {
    DerNode message = DerNode::Parse(archived);
    change(message);
    const SignerResult result = VerifyFromFiles(message.Encode()).Signer();
    EXPECT_FALSE(result.certificateValid) << name;
    EXPECT_THAT(result.codes, ElementsAre(19000, 19004)) << name;
  }

  DerNode message = DerNode::Parse(archived);
  DerNode info = SignerOf(message);
  TakeNewestStamp(info);
  // Its stamp covers the right input but chains to a root that is not trusted, and must be told
  // apart from a mismatch by its codes.
  const Signer stranger(TestCert::Root(), {.cert = {.extensions = kTsaProfile}});
  ArchiveStampsOf(SignerOf(message)).front() = OwnStamp(stranger, ArchiveInput(message, info, content));
  EXPECT_THAT(VerifyFromFiles(message.Encode()).Signer().codes, StartsWithCodes({19000, 19007, 5005}));
}

TEST_F(Archiving, CheckNeedsTheSameContentAgainAndLeavesNoCopy) {
  const Bytes archived = Archive(advanced);
  EXPECT_THAT(Verify(archived).Signer().codes, ElementsAre(19000, 19001));

  // The file is named after InitVerifyEds and before the message is passed in. isDataFile tells
  // whether it holds the bare content or the signature that contains it.
  const auto codesWith = [&](const std::string& file, bool isDataFile) {
    uint32_t count = 0;
    MustSucceed(InitVerifyEds(false, nullptr, false));
    SetFileNameForATSVerify(Wide(file).c_str(), isDataFile);
    MustSucceed(CryptMsgVerifyUpdate(archived.data(), archived.size(), true));
    MustSucceed(VerifyEdsSignature(&count));
    return ResultAt(0).codes;
  };
  // As long as the genuine content but with other octets, so the length alone cannot give it away.
  EXPECT_THAT(codesWith(ScratchFile(SampleBytes(content.size(), 2)), true), ElementsAre(19000, 19004));
  EXPECT_THAT(codesWith("missing", true), ElementsAre(19000, 19003));
  EXPECT_THAT(codesWith("missing", false), ElementsAre(19000, 19001));
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  // Opening a FIFO that has no writer can block forever. The child process with its limit of 60
  // seconds turns a hang into a failure, and the codes must be those of a missing file.
  EXPECT_TRUE(Child([&] { return codesWith("fifo", true) == Codes{19000, 19003}; }, 60).Succeeds());
  std::filesystem::remove("fifo");

  const std::string signatureFile = ScratchFile(archived);
  const auto countFiles = [] {
    return std::ranges::distance(std::filesystem::recursive_directory_iterator("."));
  };
  // Counted after the signature file is written, so that a difference can only come from the
  // verification.
  const auto files = countFiles();
  EXPECT_THAT(codesWith(signatureFile, false), testing::IsEmpty());
  EXPECT_EQ(countFiles(), files);
}

// As the header says: one call cannot be given the content again, nor can a streamed one that only passes
// detached content through.
TEST_F(Archiving, OnlyAStreamedVerificationCanBeGivenTheContentAgain) {
  const Bytes archived = Archive(advanced);
  uint32_t count = 0;
  ASSERT_EQ(VerifySignData(archived.data(), archived.size(), false, nullptr, 0, &count), 1);
  // The verification is already over at this point, so the name changes nothing.
  SetFileNameForATSVerify(Wide(ScratchFile(archived)).c_str(), false);
  EXPECT_THAT(ResultAt(0).codes, ElementsAre(19000, 19001));

  const Bytes detached = Archive(Upgrade(Sign(signer, content, ZORV_SIGN_DETACHED)), content);
  const std::wstring contentFile = Wide(ScratchFile(content));
  const auto codesWith = [&](bool extractContent) {
    MustSucceed(InitVerifyEds(extractContent, contentFile.c_str(), true));
    // The signature goes in whole before the detached content follows through the same call.
    MustSucceed(CryptMsgVerifyUpdate(detached.data(), detached.size(), true));
    MustSucceed(CryptMsgVerifyUpdate(content.data(), content.size(), true));
    MustSucceed(VerifyEdsSignature(&count));
    return ResultAt(0).codes;
  };
  EXPECT_THAT(codesWith(false), ElementsAre(19000, 19001));
  EXPECT_THAT(codesWith(true), testing::IsEmpty());
}

// Even the signature that the result replaces: the result is a new file, which takes its name at the end.
TEST_F(Archiving, InputsAreOnlyRead) {
  for (const bool detached : {false, true}) {
    SCOPED_TRACE(detached);
    WriteFile("signature", detached ? Upgrade(Sign(signer, content, ZORV_SIGN_DETACHED)) : advanced);
    WriteFile("data", content);
    // Made after both files are written, or the test's own writes would show up in the log.
    const AccessLog log({"signature", "data"});
    const ArchiveTsParams params = {L"signature",   0,           L"scratch", detached, L"data",
                                    tspUrl.c_str(), L"signature"};
    MustSucceed(TimeStampingForArchiveOfSignature(&params, &expiry));

    const uint32_t read = IN_CLOSE_NOWRITE;
    // The watch follows the old inode, so the new file that takes the name is not seen. For an
    // attached signature the data file must not even be opened.
    EXPECT_THAT(log.Masks(), ElementsAre(read, detached ? read : 0u));
    EXPECT_TRUE(IsValidAdvanced(
        VerifyFromFiles(ReadFile("signature"), detached ? std::optional<ByteView>(content) : std::nullopt)));
  }
}

TEST_F(Archiving, ContentIsReadOnceForAllStamps) {
  const Bytes large = SampleBytes(1 << 20);
  const Bytes archived = Archive(Archive(Upgrade(Sign(signer, large))));
  const uint64_t before = BytesRead();
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(archived)));
  // The integer division allows for the reading of other things: 1 means at least 1048576 and
  // fewer than 2097152 bytes.
  EXPECT_EQ((BytesRead() - before) / large.size(), 1u);
}

TEST_F(Archiving, TokenMakesAndChecksStampsToo) {
  // Declared first so that the token outlives the session opened on it.
  const SoftToken token;
  const Bytes once = Archive(advanced);
  ASSERT_TRUE(Succeeded(pkcs11OpenSession(token.Path(), 0)));
  const Bytes twice = Archive(once);
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(twice)));
  // The verification's resources are released while the session is still open. The same message is
  // then verified once more without the token.
  VerifyEdsFreeResource();
  pkcs11CloseSession();
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(twice)));
}

TEST_F(Archiving, EachOfTwoSignersIsArchivedOnItsOwn) {
  StartOnMessage(Signer(root), ZORV_SIGN_CO_SIGN, advanced);
  OutBuffer coSigned;
  uint32_t newIndex = 0;
  MustSucceed(AddSigned(&coSigned.data, &coSigned.size, &newIndex));
  ASSERT_EQ(newIndex, 0u) << "DER puts the shorter signer first";

  // Signer 1's stamp covers the certificates and CRLs of the message, so upgrading and archiving
  // signer 0 afterwards must leave those as they are. Upgrade works on signer 0.
  const Bytes secondArchived = Archive(coSigned.bytes(), content, 1);
  const Verification outcome = VerifyFromFiles(Archive(Upgrade(secondArchived), content, 0), content);
  EXPECT_TRUE(outcome.AllValid()) << outcome;
  EXPECT_TRUE(outcome.Signer(0).isAdvanced && outcome.Signer(1).isAdvanced);
}

TEST_F(Archiving, ArchivedSignerTakesNoFurtherUpgrade) {
  const Bytes archived = Archive(advanced);
  // An upgrade would add unsigned attributes, and an attribute added under an archive stamp breaks
  // it.
  for (const UpgradeCall call : {AddSignatureTimeStamp, UpgradeSignedToAdvanced, UpgradeSignedToAdvanced13}) {
    EXPECT_THAT(UpgradeErrors(archived, call), ElementsAre(5000, 5013));
  }
}

TEST_F(Archiving, OnlyAValidAdvancedTopLevelSignerIsArchived) {
  EXPECT_THAT(RefusalOf(Sign(signer, content)), ElementsAre(18000, 18009, 18002));
  EXPECT_THAT(RefusalOf(advanced, 1), ElementsAre(18000));
  EXPECT_THAT(RefusalOf(ByteView(advanced).first(advanced.size() - 1)), ElementsAre(18000, 18009, 14001));

  // The genuine signer counter-signs a "signature" that is the genuine content.
  DerNode forged = DerNode::Parse(advanced);
  const DerNode genuine = SignerOf(forged);
  // The genuine content becomes the outer signer's signature value, and sample octets take its
  // place as content. The genuine signer info, added as a counter-signature, then matches what it
  // counter-signs, while the outer signer is worthless.
  SignerOf(forged).Child(kOctetsTag).content =
      std::exchange(forged.At({1, 0, 2, 1, 0}).content, SampleBytes(9));
  SignerOf(forged).Child(kTag1).children.push_back(AttributeNode(oid::kCounterSignature, genuine));
  EXPECT_THAT(RefusalOf(forged.Encode()), StartsWithCodes({18000, 18009, 18001}));
  // Index 1 must not reach the counter-signer, valid as it is.
  EXPECT_THAT(RefusalOf(forged.Encode(), 1), ElementsAre(18000, 18009, 15013));

  // Comes last because the cases above use the server.
  server.Stop();
  EXPECT_THAT(RefusalOf(advanced), StartsWithCodes({18000, 18007, 5003}));
}

TEST_F(Archiving, NoNameCanHarmAnInput) {
  WriteFile("signature", advanced);
  WriteFile("data", content);
  std::filesystem::create_symlink("signature", "link");
  // Names count as equal by the file they lead to, not by spelling: a symbolic link and a leading
  // ./ are seen through. The data file is an input only when detached is set.
  const std::function<void(ArchiveTsParams&)> mistakes[] = {
      [](ArchiveTsParams& p) { p.contentFile = L"link"; },
      [](ArchiveTsParams& p) { p.contentFile = L"./output"; },
      [](ArchiveTsParams& p) { p.detached = true, p.outputFile = L"./data"; },
      [](ArchiveTsParams& p) { p.detached = true, p.dataFile = nullptr; },
      [](ArchiveTsParams& p) { p.contentFile = nullptr; },
      [](ArchiveTsParams& p) { p.serviceUrl = L""; },
  };
  for (const auto& mistake : mistakes) EXPECT_THAT(Refusal(mistake), ElementsAre(18000, 1006));
  // /dev/full can be opened, but writing to it fails for lack of space, so this error arises later
  // than that of a bad name.
  EXPECT_THAT(Refusal([](ArchiveTsParams& p) { p.outputFile = L"/dev/full"; }),
              StartsWithCodes({18000, 8001}));
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const Codes unopenable = Refusal([](ArchiveTsParams& p) { p.outputFile = L"missing/output"; });
  // Opening a FIFO for writing may wait for a reader; it must instead fail at once, with the codes
  // of a path that cannot be opened.
  EXPECT_TRUE(
      Child([&] { return Refusal([](ArchiveTsParams& p) { p.outputFile = L"fifo"; }) == unopenable; }, 60)
          .Succeeds());
  EXPECT_EQ(ReadFile("signature"), advanced);
  EXPECT_EQ(ReadFile("data"), content);
}

}  // namespace

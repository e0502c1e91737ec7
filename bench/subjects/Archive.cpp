// Archive time stamps over a large attached message, with OpenSSL as the time-stamp service.
#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/harness/Streams.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Results.h"

namespace {

constexpr uint64_t kArchivedSize = 1024 * kMiB;
constexpr int kStampCount = 3;

/// An attached CAdES-X Long signature in a file.
class Archive : Parties {
 public:
  // Only the detached signature is upgraded in memory; the large content is joined to it
  // afterwards, from file to file. The time-stamp server is already running here, as members are
  // initialised before the body.
  explicit Archive(Scale scale) : Parties(kRsa), size(scale.Of(kArchivedSize)) {
    const Bytes signature = ReadFile(SignedSample(us, size, ZORV_SIGN_DETACHED).path);
    OutBuffer advanced;
    MustSucceed(UpgradeSignedToAdvanced(signature.data(), signature.size(), 0, serviceUrl_.c_str(),
                                        &advanced.data, &advanced.size));
    AttachSample(advanced.bytes(), size, message_);
  }

  void AddStamp() const {
    // The message is both input and output, so each call stamps the result of the one before, and
    // the stamps add up.
    const ArchiveTsParams params{.signatureFile = message_.wide.c_str(),
                                 .contentFile = content_.wide.c_str(),
                                 .serviceUrl = serviceUrl_.c_str(),
                                 .outputFile = message_.wide.c_str()};
    FILETIME expiry{};
    MustSucceed(TimeStampingForArchiveOfSignature(&params, &expiry));
  }

  /// Gives the number of bytes that the library read itself, beyond the chunks it was fed.
  uint64_t Verify() const {
    // `FeedFile` reads the whole message once, so its size is taken off the counter's growth. What
    // remains is what the library fetched through the file name set below.
    const uint64_t before = BytesRead();
    MustSucceed(InitVerifyEds(false, nullptr, false));
    SetFileNameForATSVerify(message_.wide.c_str(), false);
    FeedFile(message_, CryptMsgVerifyUpdate);
    FinishVerification();
    return BytesRead() - before - std::filesystem::file_size(message_.path);
  }

  const uint64_t size;

 private:
  // The server must be declared before the address, whose initialiser registers the handler with
  // it.
  HttpServer server_;
  const std::wstring serviceUrl_ =
      Wide(server_.Handle("/tsp", Answering(PeerTsa{root.Issue({.extensions = kTsaProfile})})));
  const ScratchName message_;
  const ScratchName content_;
};

Reading Archiving(Scale scale) {
  const Archive archive(scale);
  // Only the stamping is timed. The verification after it raises if the stamped message is not
  // valid.
  const double seconds = SecondsOf([&] { archive.AddStamp(); });
  archive.Verify();
  return {MebibytesPerSecond(archive.size, seconds)};
}

Reading Verification(Scale scale) {
  const Archive archive(scale);
  for (int stamp = 0; stamp < kStampCount; ++stamp) archive.AddStamp();
  const uint64_t read = archive.Verify();
  // A stamp covers the content, so reading less than its size means that the check did not take
  // place. The row's upper bound of 1.01 allows 1034 MiB for 1024 MiB of content: one pass shared
  // by the three stamps, where a pass for each would give a ratio of 3.
  Check(read >= archive.size, "the archive stamps were not checked");
  return {static_cast<double>(read) / kMiB, static_cast<double>(archive.size) / kMiB};
}

}  // namespace

Rows ArchiveRows() {
  return {
      {"1 GiB: adding an archive stamp", "MiB/s", "", {.streamed = true}, Archiving},
      {"1 GiB: verifying three archive stamps",
       "MiB read",
       "the content",
       {.atMost = 1.01, .streamed = true},
       Verification},
  };
}

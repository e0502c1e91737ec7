// The throughput of several threads of one process together, each with a cached GOST context.
#include <future>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/harness/Streams.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Signing.h"

namespace {

/// What one thread does; gives the amount done, in the row's unit.
using Job = double (*)(const Signer&, Scale);

// This is the share of one thread: at full scale four threads handle 256 MiB together.
constexpr uint64_t kStreamedSize = 64 * kMiB;
constexpr uint64_t kSmallMessages = 2'000;

// The signature is detached, so the verifier takes the signature first and then the same sample
// again as content. The size is counted once, although the data is both signed and verified.
double SignAndVerifyStreamed(const Signer& signer, Scale scale) {
  const uint64_t size = scale.Of(kStreamedSize);
  const ScratchName signature = SignedSample(signer, size, ZORV_SIGN_DETACHED);
  MustSucceed(InitVerifyEds(false, nullptr, true));
  FeedFile(signature, CryptMsgVerifyUpdate);
  FeedSample(size, CryptMsgVerifyUpdate);
  FinishVerification();
  return static_cast<double>(size) / kMiB;
}

double SignAndVerifySmall(const Signer& signer, Scale scale) {
  const uint64_t count = scale.Of(kSmallMessages);
  for (uint64_t i = 0; i < count; ++i) MustVerify(Sign(signer, SmallContent()));
  return static_cast<double>(count);
}

// Adds up what all threads did and divides by the time of the whole group. Four threads with 64
// MiB each, done in 2 seconds, give 128 MiB/s.
double Throughput(Job job, int threadCount, const Signer& signer, Scale scale) {
  double done = 0;
  const double seconds = BestSecondsOf(scale, [&] {
    std::vector<std::future<double>> threads(threadCount);
    for (auto& thread : threads) {
      // Without the async policy the library may defer a job until get(), and the jobs would then
      // run one after another. The context is made inside the new thread, so each thread has its
      // own, and making it is part of the time.
      thread = std::async(std::launch::async, [&] {
        const CachedContext context(signer);
        return job(signer, scale);
      });
    }
    // Starts from zero in each run, so that a repeated measurement does not add to the amount of
    // the one before.
    done = 0;
    for (auto& thread : threads) done += thread.get();
  });
  return done / seconds;
}

// The job and the thread count are template arguments, so each instance is a plain function of
// Scale that fits a row. The second value is the same job on one thread.
template <Job job, int threadCount>
Reading Scaling(Scale scale) {
  const Parties parties(kGost);
  return {Throughput(job, threadCount, parties.us, scale), Throughput(job, 1, parties.us, scale)};
}

}  // namespace

/// Each row must keep 90% of the throughput of the build it is compared with.
Rows ThreadRows() {
  constexpr double kKeptPace = 0.9;
  constexpr Target kKeepsPace{.atLeastOfReference = kKeptPace};
  return {
      {"4 threads: streamed signing and verifying",
       "MiB/s",
       "1 thread",
       {.atLeast = 3, .atLeastOfReference = kKeptPace},
       Scaling<SignAndVerifyStreamed, 4>},
      {"8 threads: streamed signing and verifying", "MiB/s", "1 thread", kKeepsPace,
       Scaling<SignAndVerifyStreamed, 8>},
      {"4 threads: signing and verifying 1 KiB", "/s", "1 thread", kKeepsPace,
       Scaling<SignAndVerifySmall, 4>},
      {"8 threads: signing and verifying 1 KiB", "/s", "1 thread", kKeepsPace,
       Scaling<SignAndVerifySmall, 8>},
  };
}

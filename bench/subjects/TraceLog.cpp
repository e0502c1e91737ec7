// What the trace log costs. It cannot be switched off, so its parts are measured.
#include <algorithm>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"
#include "tests/support/SystemCalls.h"

namespace {

std::filesystem::path LogFile() {
  return DataDirectory() / "zorvLog.log";
}

Reading EmptyCall(Scale scale) {
  const double microseconds = MicrosecondsPerCall(scale, [] { FreeCertChain(nullptr); });
  Check(exists(LogFile()), "there is no log");
  return {microseconds};
}

/// Those of the calls, less those of loading the library and exiting; strace counts them.
Reading SystemCalls(Scale scale) {
  constexpr uint64_t kFew = 10;
  const uint64_t many = kFew + scale.Of(1000);
  const auto total = [](uint64_t calls) {
    return CountSystemCalls({std::filesystem::path(TRACING_HOST), std::to_string(calls)}).at("total");
  };
  return {(total(many) - total(kFew)) / static_cast<double>(many - kFew)};
}

Reading Entries(Scale) {
  const Parties parties(kGost);
  const CachedContext context(parties.us);
  MustVerify(Sign(parties.us, SmallContent()));
  remove(LogFile());
  MustVerify(Sign(parties.us, SmallContent()));
  // An empty line follows each entry.
  return {static_cast<double>(std::ranges::count(ReadText(LogFile()), '\n')) / 2};
}

/// Every call opens the log anew, so a link in its place takes effect at once.
Reading FileSystemShare(Scale scale) {
  const Parties parties(kGost);
  const CachedContext context(parties.us);
  const auto signAndVerify = [&] { MustVerify(Sign(parties.us, SmallContent())); };
  const double toFile = MicrosecondsPerCall(scale, signAndVerify);
  remove(LogFile());
  create_symlink("/dev/null", LogFile());
  return {toFile, MicrosecondsPerCall(scale, signAndVerify)};
}

}  // namespace

Rows TraceLogRows() {
  return {
      {"Trace log: a call that only traces", "µs", "", {}, EmptyCall},
      {"Trace log: system calls of a call that only traces", "calls", "", {}, SystemCalls},
      {"Trace log: entries for signing and verifying 1 KiB", "entries", "", {}, Entries},
      {"Trace log: signing and verifying 1 KiB", "µs", "log in /dev/null", {}, FileSystemShare},
  };
}

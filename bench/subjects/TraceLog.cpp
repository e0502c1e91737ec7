// What the trace log costs. It cannot be switched off, so its parts are measured.
#include <algorithm>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"

namespace {

std::filesystem::path LogFile() {
  return DataDirectory() / "zorvLog.log";
}

Reading EmptyCall(Scale scale) {
  const double microseconds = MicrosecondsPerCall(scale, [] { FreeCertChain(nullptr); });
  Check(exists(LogFile()), "there is no log");
  return {microseconds};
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
      {"Trace log: entries for signing and verifying 1 KiB", "entries", "", {}, Entries},
      {"Trace log: signing and verifying 1 KiB", "µs", "log in /dev/null", {}, FileSystemShare},
  };
}

// Keeps the fuzzing harness working, and what it once found mended.
#include <sys/socket.h>

#include "fuzz/harness/Home.h"
#include "fuzz/harness/Target.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

/// Gives the number of inputs that the library accepted.
int Replay(const Target& target, const fs::path& folder) {
  int accepted = 0;
  for (const fs::path& file : fs::directory_iterator(folder)) {
    SCOPED_TRACE(file);
    EXPECT_NO_THROW(accepted += target.run(ReadFile(file)));
  }
  return accepted;
}

TEST(Fuzzing, EverySeedIsAcceptedAndNoFindingReturns) {
  EnterHome();
  for (const Target& target : Targets()) {
    SCOPED_TRACE(target.name);
    const fs::path seeds = SeedFolder(target);
    EXPECT_EQ(Replay(target, seeds), std::distance(fs::directory_iterator(seeds), {}));
    target.run({});

    const fs::path findings = SourcePath("fuzz/findings") / target.name;
    if (fs::exists(findings)) Replay(target, findings);
  }
  EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), -1);
}

}  // namespace

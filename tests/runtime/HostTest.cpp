// The library inside somebody else's process.
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <sstream>

#include "tests/runtime/TraceLog.h"
#include "tests/support/Process.h"
#include "tests/support/Signer.h"

namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

ProcessResult RunLoadingHost(const char* mode, int rounds, const ProcessOptions& options = {}) {
  return RunProcess({fs::path(LOADING_HOST), fs::path(LIBRARY), mode, std::to_string(rounds)}, options);
}

// What the logging thread holds is lost to a child, and to a process that ends under it.
const ProcessOptions kAbandoningThreads{
    .environment = {"LSAN_OPTIONS=detect_leaks=0", "TSAN_OPTIONS=atexit_sleep_ms=0"}};

std::string Erased(std::string text, const std::string& line) {
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at))
    text.erase(at, line.size());
  return text;
}

TEST(Host, PlainCProgramSeesTheConsoleLinesInOrderAndARecordPerThread) {
  const std::string opened = "{_" + LogOf("linking_host").string() + "_}\n";
  const ProcessResult result = RunProcess({fs::path(LINKING_HOST)});
  ASSERT_TRUE(result.ok()) << result;
  const std::string alone = "pwd = " + fs::canonical(LINKING_HOST).string() + ";\n" +
                            "load zorvlib\ncurl_global_init\n" + opened + "result 0\n" + opened +
                            "code 9001\ncode 1006\n" + opened;
  ASSERT_EQ(result.output.substr(0, alone.size()), alone);
  // How often two threads open the log between them depends on how their calls interleave.
  EXPECT_EQ(Erased(result.output.substr(alone.size()), opened),
            "own thread: 9001 1006\nother thread: 9001\ncurl_global_cleanup\nunload zorvlib\n");
  EXPECT_EQ(result.errors, "");
}

TEST(Host, ReloadsMoreOftenThanTheProcessHasSlotsFor) {
  constexpr int kRounds = 90;
  const ProcessResult result = RunLoadingHost("reload", kRounds);
  ASSERT_TRUE(result.ok()) << result.errors;
  EXPECT_EQ(Occurrences("\nunload zorvlib\npwd = ", result.output), kRounds - 1);
  EXPECT_EQ(Occurrences("SendHttpRequest() enter", ReadText(LogOf("loading_host"))), kRounds);
}

TEST(Host, ChildrenLogAndExitWhileAnotherThreadOfTheParentLogs) {
  constexpr int kChildren = 40;
  const ProcessResult result = RunLoadingHost("fork", kChildren, kAbandoningThreads);
  ASSERT_TRUE(result.ok()) << result.errors;
  EXPECT_EQ(Occurrences("unload zorvlib", result.output), kChildren + 1);
}

TEST(Host, ExitsWhileAnotherThreadLogs) {
  for (int run = 0; run < 20; ++run) {
    const ProcessResult result = RunLoadingHost("fork", 0, kAbandoningThreads);
    ASSERT_EQ(result.status, 0) << result.errors;
  }
}

TEST(Host, KeepsItsOwnLog4cplusThroughLoadingSigningAndUnloading) {
  const Signer signer(TestCert::Root());
  const std::string hostLog = ScratchPath();
  // The digests fetched from libcrypto stay with it when we are unloaded: the host may end libcrypto first.
  // libcrypto keeps no frame pointers, so only the slow unwinder finds the fetch.
  const std::string keptByLibcrypto = ScratchPath();
  WriteText(keptByLibcrypto, "leak:EVP_MD_fetch\n");
  const ProcessResult result =
      RunProcess({fs::path(LOG4CPLUS_HOST), fs::path(LIBRARY), ScratchFile(signer.der), hostLog},
                 {.environment = {"LSAN_OPTIONS=suppressions=" + keptByLibcrypto,
                                  "ASAN_OPTIONS=fast_unwind_on_malloc=0"}});
  ASSERT_TRUE(result.ok()) << result;
  EXPECT_EQ(ReadText(hostLog), "host: before loading\nhost: loaded\nhost: signed\nhost: unloaded\n");
  EXPECT_EQ(Occurrences("SignData() leave", ReadText(LogOf("log4cplus_host"))), 1u);
}

std::set<std::string> DeclaredNames() {
  const std::regex declaration(R"(\nZORV_API[^;(]*?(\w+)[(;])");
  std::set<std::string> names;
  for (const auto& header : fs::directory_iterator(SourcePath("include/zorv"))) {
    const std::string text = ReadText(header);
    names.insert(std::sregex_token_iterator(text.begin(), text.end(), declaration, 1), {});
  }
  return names;
}

std::set<std::string> ExportedNames() {
  std::istringstream names(RunProcess({"nm -D --defined-only --just-symbols", fs::path(LIBRARY)}).output);
  return {std::istream_iterator<std::string>(names), {}};
}

std::set<std::string> Without(std::set<std::string> names, const std::set<std::string>& others) {
  for (const std::string& other : others) names.erase(other);
  return names;
}

TEST(Exports, NothingElseCanCaptureAHostsCalls) {
  ASSERT_TRUE(ExportedNames().contains("FreePtrMemory"));
  EXPECT_THAT(Without(ExportedNames(), DeclaredNames()), IsEmpty());
}

TEST(Exports, EveryDeclaredNameIsThere) {
  EXPECT_THAT(Without(DeclaredNames(), ExportedNames()), IsEmpty());
}

}  // namespace

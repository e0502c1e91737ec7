#include "tests/runtime/TraceLog.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <thread>

#include "tests/support/Child.h"
#include "tests/support/Groups.h"
#include "tests/support/Process.h"
#include "tests/support/Results.h"
#include "tests/support/SystemCalls.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

/// A listening socket of the file system, at `path`; 0 on success, as for mkfifo.
int BindSocket(const char* path) {
  sockaddr_un address{.sun_family = AF_UNIX};
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // The name stays when the socket is closed.
  const int bound = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(socket);
  return bound;
}

/// Each entry as its level and message. Anything that is not a whole entry fails the test.
std::vector<std::string> Entries(const fs::path& log) {
  const std::regex entry(R"(\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\] \[\d+\] (.{5}) -'(.*)' \n\n)");
  const std::string text = ReadText(log);
  std::vector<std::string> entries;
  std::smatch match;
  auto next = text.begin();
  for (; std::regex_search(next, text.end(), match, entry, std::regex_constants::match_continuous);
       next = match[0].second) {
    entries.push_back(match.format("$1 $2"));
  }
  EXPECT_EQ(std::string(next, text.end()), "");
  return entries;
}

TEST(TraceLog, NamesTheExportAndItsErrors) {
  SendHttpRequest(0, nullptr, nullptr, 0, nullptr, nullptr);
  auto entries = Entries(LogOf());
  std::erase_if(entries,
                [](const auto& entry) { return entry.find("SendHttpRequest") == std::string::npos; });
  EXPECT_THAT(entries, ElementsAre("TRACE SendHttpRequest() enter",
                                   MatchesRegex(R"(ERROR SendHttpRequest\([0-9]+\): .* Неверный параметр\.)"),
                                   MatchesRegex(R"(ERROR SendHttpRequest\([0-9]+\): Ошибка сетевого .*)")));
  TakeErrors();
}

TEST(TraceLog, IsOpenedAnewByEachCall) {
  FreePtrMemory(nullptr);
  fs::remove_all(LogOf().parent_path());
  FreePtrMemory(nullptr);
  fs::create_directory(LogOf().parent_path());
  FreePtrMemory(nullptr);
  EXPECT_THAT(Entries(LogOf()), ElementsAre("TRACE FreePtrMemory() enter", "TRACE FreePtrMemory() leave"));
}

// Its way from "/" is judged once, and the folder that holds it is held: each call then opens the file in
// that folder, after the folder's status, and takes the file's status.
TEST(TraceLog, IsOpenedByACallWithoutWalkingItsWayAgain) {
  const auto count = [](int calls) {
    return CountSystemCalls({fs::path(TRACING_HOST), std::to_string(calls)});
  };
  auto few = count(10);
  auto many = count(1010);
  // Less those of loading the library and exiting.
  const auto perCall = [&](const std::string& name) { return std::round((many[name] - few[name]) / 1000); };
  EXPECT_LE(perCall("openat"), 1);
  EXPECT_LE(perCall("openat") + perCall("newfstatat") + perCall("fstat"), 3);
  // And a line on the console, two entries and the close, with room for one more.
  EXPECT_LE(perCall("total"), 8);
  EXPECT_EQ(Entries(LogOf("tracing_host")).size(), 2 * (10 + 1010));
}

TEST(TraceLog, RollsOverPastFiftyMebibytes) {
  constexpr uintmax_t kLimit = 52'428'800;
  const fs::path backup = LogOf().string() + ".1";
  WriteText(backup, "an older backup");
  WriteText(LogOf(), "");
  fs::resize_file(LogOf(), kLimit - 1);
  FreePtrMemory(nullptr);
  EXPECT_GT(fs::file_size(backup), kLimit);
  EXPECT_THAT(Entries(LogOf()), ElementsAre("TRACE FreePtrMemory() leave"));
}

TEST(TraceLog, KeepsTheEntriesOfAllThreadsWhole) {
  constexpr size_t kThreads = 4;
  constexpr size_t kCalls = 100;
  // Only the entries of these calls, whatever ran before in this process.
  WriteText(LogOf(), "");
  std::vector<std::jthread> threads;
  while (threads.size() < kThreads) {
    threads.emplace_back([] {
      for (size_t call = 0; call < kCalls; ++call) FreePtrMemory(nullptr);
    });
  }
  threads.clear();
  EXPECT_EQ(Entries(LogOf()).size(), 2 * kThreads * kCalls);
}

TEST(TraceLog, FollowsOnlyAnOverrideThatOthersCannotHaveWritten) {
  constexpr char kOverride[] = "C:\\zorvLogSetting.txt";
  const auto write = [](const char* name, const char* text, mode_t mode) {
    WriteText(name, text);
    return chmod(name, mode);
  };
  const std::string usual = LogOf("linking_host");
  std::optional<TestGroup> group;
  const struct {
    const char* name;
    std::function<int()> plant;
    std::string log;
  } cases[] = {
      {"private", [&] { return write(kOverride, "caf\xE9.log\r\nsecond line", 0644); }, "café.log"},
      {"empty", [&] { return write(kOverride, "", 0644); }, usual},
      {"writable by a group with another member",
       [&] {
         group.emplace(std::vector<std::string>{"root", "nobody"});
         const int written = write(kOverride, "victim", 0644);
         group->Own(kOverride);
         return written;
       },
       usual},
      {"writable by its owner's private group", [&] { return write(kOverride, "own.log", 0664); }, "own.log"},
      {"in a folder that others may write",
       [&] {
         fs::permissions(".", fs::perms::others_write, fs::perm_options::add);
         return write(kOverride, "victim", 0644);
       },
       usual},
      {"world-writable", [&] { return write(kOverride, "victim", 0646); }, usual},
      {"link", [&] { return write("own", "victim", 0600) | symlink("own", kOverride); }, usual},
      {"pipe", [&] { return mkfifo(kOverride, 0600); }, usual},
      {"naming a pipe", [&] { return write(kOverride, "pipe.log", 0644) | mkfifo("pipe.log", 0600); }, usual},
      {"naming a socket", [&] { return write(kOverride, "socket.log", 0644) | BindSocket("socket.log"); },
       usual},
      // The usual way to turn a log off.
      {"naming a device", [&] { return write(kOverride, "/dev/null", 0644); }, "/dev/null"},
      // As if `nobody` had made the link in /tmp: the kernel's protection is off on many hosts.
      {"naming a planted link",
       [&] {
         fs::create_directory("shared");
         fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
         const passwd* nobody = getpwnam("nobody");
         return write(kOverride, "shared/planted.log", 0644) | write("victim", "precious", 0600) |
                symlink(fs::absolute("victim").c_str(), "shared/planted.log") |
                lchown("shared/planted.log", nobody->pw_uid, nobody->pw_gid);
       },
       usual},
      // A device is no way around that rule.
      {"naming a planted link to a device",
       [&] {
         const passwd* nobody = getpwnam("nobody");
         return write(kOverride, "shared/null.log", 0644) | symlink("/dev/null", "shared/null.log") |
                lchown("shared/null.log", nobody->pw_uid, nobody->pw_gid);
       },
       usual},
  };
  for (const auto& [name, plant, log] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(plant(), 0);
    EXPECT_THAT(RunProcess({fs::path(LINKING_HOST)}, {.patience = 60s}).output,
                HasSubstr("{_" + log + "_}\n"));
    if (fs::is_character_file(log)) {
      EXPECT_FALSE(fs::exists(usual));
    } else {
      EXPECT_TRUE(fs::remove(log));
    }
    fs::remove(kOverride);
    group.reset();
    fs::permissions(".", fs::perms::others_write, fs::perm_options::remove);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(ReadText("victim"), "precious");
}

TEST(TraceLog, IsNotWrittenWhereAPipeTakesItsPlace) {
  const fs::path usual = LogOf("linking_host");
  fs::create_directories(usual.parent_path());
  ASSERT_EQ(mkfifo(usual.c_str(), 0600), 0);
  const ProcessResult host = RunProcess({fs::path(LINKING_HOST)}, {.patience = 60s});
  EXPECT_LT(host.status, 128) << host;
  EXPECT_THAT(host.output, testing::Not(HasSubstr("{_")));
  EXPECT_TRUE(fs::is_fifo(usual));

  // Nor where one is put while the library is loaded, before its first entry and after.
  const auto logsWithoutWaiting = [] {
    return Child(
               [] {
                 FreePtrMemory(nullptr);
                 return true;
               },
               20)
        .Succeeds();
  };
  const auto plant = [] {
    fs::remove(LogOf());
    return mkfifo(LogOf().c_str(), 0600);
  };
  ASSERT_EQ(plant(), 0);
  EXPECT_TRUE(logsWithoutWaiting());
  fs::remove(LogOf());
  FreePtrMemory(nullptr);
  ASSERT_EQ(plant(), 0);
  EXPECT_TRUE(logsWithoutWaiting());
}

}  // namespace

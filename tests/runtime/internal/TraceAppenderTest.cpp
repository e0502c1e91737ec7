#include "runtime/log/TraceAppender.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <log4cplus/spi/loggingevent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/FileDescriptor.h"
#include "runtime/log/LogPath.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

/// A device of our own that discards what it is given, as /dev/null does.
fs::path NullDevice(const std::string& name) {
  fs::path device = fs::current_path() / name;
  EXPECT_EQ(mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  return device;
}

log4cplus::spi::InternalLoggingEvent Entry(const std::string& message) {
  return {"zorvLogger", log4cplus::TRACE_LOG_LEVEL, message, nullptr, 0};
}

/// The messages of the entries in a log file, one after the other.
std::string Messages(const fs::path& log) {
  std::string text = ReadText(log);
  std::string messages;
  for (size_t start = 0; (start = text.find(" -'", start)) != std::string::npos;) {
    start += 3;
    const size_t end = text.find("' \n\n", start);
    messages += text.substr(start, end - start);
  }
  return messages;
}

/// Makes a link, file or pipe `nobody`'s, as if that user had made it.
int GiveToNobody(const fs::path& path) {
  const passwd* nobody = getpwnam("nobody");
  return lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid);
}

TEST(TraceAppender, NeverRollsOverADevice) {
  const fs::path device = NullDevice("null");
  EXPECT_TRUE(MayLogTo(device));
  TraceAppender appender(device);
  // Past the 50 MiB at which a log file rolls over.
  const auto entry = Entry(std::string(size_t{1} << 20, 'x'));
  for (int count = 0; count < 51; ++count) appender.doAppend(entry);
  appender.CloseFile();
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_FALSE(fs::exists(device.string() + ".1"));
}

// Its way is judged at the first open and then held: what can change in the folder that holds it is judged at
// every open again.
TEST(TraceAppender, TakesNothingThatOthersPlantInItsPlaceLater) {
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
  const fs::path log = fs::absolute("shared/zorvLog.log");
  WriteText("victim", "precious");
  TraceAppender appender(log);
  appender.CloseFile();

  FileDescriptor reader;
  const struct {
    const char* name;
    std::function<int()> plant;
    std::function<void()> check;
  } cases[] = {
      {"link", [&] { return symlink(fs::absolute("victim").c_str(), log.c_str()) | GiveToNobody(log); },
       [] { EXPECT_EQ(ReadText("victim"), "precious"); }},
      // A device is no way around that rule.
      {"link to a device", [&] { return symlink("/dev/null", log.c_str()) | GiveToNobody(log); }, [] {}},
      {"file open to all",
       [&] {
         WriteText(log, "nobody's");
         return chmod(log.c_str(), 0666) | GiveToNobody(log);
       },
       [&] { EXPECT_EQ(ReadText(log), "nobody's"); }},
      // Whose reader would see what is written.
      {"pipe with a reader",
       [&] {
         const int made = mkfifo(log.c_str(), 0666) | GiveToNobody(log);
         reader = FileDescriptor(open(log.c_str(), O_RDONLY | O_NONBLOCK));
         return made | (reader ? 0 : -1);
       },
       [&] {
         char byte = 0;
         EXPECT_LE(read(reader.get(), &byte, 1), 0);
         reader = FileDescriptor();
       }},
  };
  for (const auto& [name, plant, check] : cases) {
    SCOPED_TRACE(name);
    // Taken once more after the last refusal, and so held again.
    EXPECT_TRUE(appender.OpenFile());
    appender.doAppend(Entry("ours"));
    appender.CloseFile();
    EXPECT_EQ(Messages(log), "ours");
    EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(fs::remove(log));
    ASSERT_EQ(plant(), 0);
    EXPECT_FALSE(appender.OpenFile());
    appender.doAppend(Entry("planted"));
    appender.CloseFile();
    check();
    ASSERT_TRUE(fs::remove(log));
  }
}

TEST(TraceAppender, FollowsWhatThisUserPutsInItsPlace) {
  fs::create_directory("logs");
  const fs::path log = "logs/zorvLog.log";
  TraceAppender appender(log);
  const auto write = [&](const std::string& message) {
    const bool opened = appender.OpenFile();
    appender.doAppend(Entry(message));
    appender.CloseFile();
    return opened;
  };
  const fs::path own = fs::absolute("own.log"), other = fs::absolute("other.log");
  EXPECT_TRUE(write("a"));
  fs::remove(log);
  fs::create_symlink(own, log);
  EXPECT_TRUE(write("b"));
  // The link at the end of the way is checked at every open, as the file is.
  fs::remove(log);
  fs::create_symlink(other, log);
  EXPECT_TRUE(write("c"));
  fs::remove(log);
  EXPECT_TRUE(write("d"));
  fs::create_symlink(own, "logs/own.log");
  fs::rename("logs/own.log", log);
  EXPECT_TRUE(write("e"));
  fs::remove(log);
  fs::create_symlink(NullDevice("own null"), log);
  EXPECT_TRUE(write("f"));
  EXPECT_EQ(Messages(own), "be");
  EXPECT_EQ(Messages(other), "c");
  EXPECT_FALSE(fs::exists(log.string() + ".1"));
  fs::remove(log);
  EXPECT_TRUE(write("g"));
  EXPECT_EQ(Messages(log), "g");
}

}  // namespace

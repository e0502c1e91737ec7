#include "runtime/log/TraceAppender.h"

#include <gmock/gmock.h>
#include <log4cplus/spi/loggingevent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "runtime/log/LogPath.h"

namespace {

namespace fs = std::filesystem;

/// A device of our own that discards what it is given, as /dev/null does.
fs::path NullDevice() {
  const fs::path device = fs::current_path() / "null";
  EXPECT_EQ(mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  return device;
}

TEST(TraceAppender, NeverRollsOverADevice) {
  const fs::path device = NullDevice();
  EXPECT_TRUE(MayLogTo(device));
  TraceAppender appender(device);
  // Past the 50 MiB at which a log file rolls over.
  const log4cplus::spi::InternalLoggingEvent entry("zorvLogger", log4cplus::TRACE_LOG_LEVEL,
                                                   std::string(size_t{1} << 20, 'x'), nullptr, 0);
  for (int count = 0; count < 51; ++count) appender.doAppend(entry);
  appender.CloseFile();
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_FALSE(fs::exists(device.string() + ".1"));
}

}  // namespace

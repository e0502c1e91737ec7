#include "runtime/log/TraceAppender.h"

#include <log4cplus/spi/loggingevent.h>
#include <sys/stat.h>

#include <utility>

#include "runtime/log/LogPath.h"

namespace {

constexpr long kMaxFileSize = 50L << 20;
constexpr int kBackupCount = 1;
constexpr char kTimeFormat[] = "[%d.%m.%Y %H:%M:%S]";
constexpr size_t kLevelWidth = 5;

}  // namespace

TraceAppender::TraceAppender(const std::string& path)
    : RollingFileAppender(path, kMaxFileSize, kBackupCount) {
  setName("zorvAppender");
  MeasureFile();
}

TraceAppender::~TraceAppender() {
  destructorImpl();
}

void TraceAppender::OpenFile() {
  open(std::ios::out | std::ios::app);
  MeasureFile();
}

void TraceAppender::open(std::ios_base::openmode mode) {
  if (MayLogTo(filename)) RollingFileAppender::open(mode);
}

void TraceAppender::CloseFile() {
  out.close();
  out.clear();
}

void TraceAppender::append(const log4cplus::spi::InternalLoggingEvent& event) {
  const std::string& entry = LayOut(event);
  if (!out.write(entry.data(), std::ssize(entry)).flush()) return;
  fileSize_ += std::ssize(entry);
  if (fileSize_ > maxFileSize && rolls_) {
    rollover();
    MeasureFile();
  }
}

void TraceAppender::MeasureFile() {
  fileSize_ = out.rdbuf()->pubseekoff(0, std::ios::end);
  // Rolling a device over would rename it, and put a file in its place.
  struct stat status {};
  rolls_ = stat(filename.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

const std::string& TraceAppender::TimeStamp(log4cplus::helpers::Time time) {
  const std::time_t second = log4cplus::helpers::to_time_t(time);
  if (std::exchange(stampedSecond_, second) != second) {
    stamp_ = log4cplus::helpers::getFormattedTime(kTimeFormat, time, /*use_gmtime=*/true);
  }
  return stamp_;
}

const std::string& TraceAppender::LayOut(const log4cplus::spi::InternalLoggingEvent& event) {
  std::string level = log4cplus::getLogLevelManager().toString(event.getLogLevel());
  level.resize(kLevelWidth, ' ');
  entry_ = TimeStamp(event.getTimestamp());
  entry_.append(" [").append(event.getThread()).append("] ").append(level);
  return entry_.append(" -'").append(event.getMessage()).append("' \n\n");
}

/*
 * Turns each log event into one text entry and hands it to the log file in a single call. The time
 * stamp and the entry live in members reused from event to event, so calls must not overlap.
 */
#include "runtime/log/TraceAppender.h"

#include <log4cplus/spi/loggingevent.h>

#include <utility>

namespace {

constexpr char kTimeFormat[] = "[%d.%m.%Y %H:%M:%S]";
constexpr size_t kLevelWidth = 5;

}  // namespace

TraceAppender::TraceAppender(const std::string& path) : file_(path) {
  setName("zorvAppender");
  OpenFile();
}

TraceAppender::~TraceAppender() {
  // Has to be called here: in the base destructor the override of close() would no longer be
  // reachable.
  destructorImpl();
}

bool TraceAppender::OpenFile() {
  return file_.Open();
}

void TraceAppender::CloseFile() {
  file_.Close();
}

void TraceAppender::close() {
  CloseFile();
  closed = true;
}

void TraceAppender::append(const log4cplus::spi::InternalLoggingEvent& event) {
  file_.Append(LayOut(event));
}

const std::string& TraceAppender::TimeStamp(log4cplus::helpers::Time time) {
  const std::time_t second = log4cplus::helpers::to_time_t(time);
  // Entries within the same second reuse the formatted stamp.
  if (std::exchange(stampedSecond_, second) != second) {
    stamp_ = log4cplus::helpers::getFormattedTime(kTimeFormat, time, /*use_gmtime=*/true);
  }
  return stamp_;
}

const std::string& TraceAppender::LayOut(const log4cplus::spi::InternalLoggingEvent& event) {
  std::string level = log4cplus::getLogLevelManager().toString(event.getLogLevel());
  // Pads or cuts to five characters: "INFO" gains one space, "ERROR" stays.
  level.resize(kLevelWidth, ' ');
  entry_ = TimeStamp(event.getTimestamp());
  entry_.append(" [").append(event.getThread()).append("] ").append(level);
  return entry_.append(" -'").append(event.getMessage()).append("' \n\n");
}

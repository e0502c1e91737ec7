#pragma once

#include <log4cplus/appender.h>

#include <ctime>
#include <string>

#include "runtime/log/LogFile.h"

/// The trace log's rolling file, laid out as the pattern "%d{[%d.%m.%Y %H:%M:%S]} [%t] %-5p -'%m' %n%n".
///
/// Every exported call reopens the file and writes dozens of entries. So the appender outlives its open
/// file, and an entry costs one system call: a PatternLayout and the size checks of log4cplus's file
/// appenders take several times as long as that call.
class TraceAppender : public log4cplus::Appender {
 public:
  /// Opens the file for appending.
  explicit TraceAppender(const std::string& path);
  ~TraceAppender() override;

  /// False, with nothing open, when the path takes no log now.
  bool OpenFile();
  void CloseFile();
  bool IsOpen() const { return file_.IsOpen(); }

  void close() override;

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override;

 private:
  const std::string& TimeStamp(log4cplus::helpers::Time time);
  const std::string& LayOut(const log4cplus::spi::InternalLoggingEvent& event);

  LogFile file_;
  std::time_t stampedSecond_ = -1;
  std::string stamp_;
  std::string entry_;
};

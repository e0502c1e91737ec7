#pragma once

#include <log4cplus/fileappender.h>

#include <ctime>
#include <string>

/// The trace log's rolling file, laid out as the pattern "%d{[%d.%m.%Y %H:%M:%S]} [%t] %-5p -'%m' %n%n".
///
/// Every exported call reopens the file and writes dozens of entries. So the appender outlives its open
/// file, and an entry costs one system call: a PatternLayout and the base class's size checks take several
/// times as long as that call.
class TraceAppender : public log4cplus::RollingFileAppender {
 public:
  /// Opens the file for appending.
  explicit TraceAppender(const std::string& path);
  ~TraceAppender() override;

  void OpenFile();
  void CloseFile();

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override;
  /// Leaves the file closed when something that can take no log has been put in its place.
  void open(std::ios_base::openmode mode) override;

 private:
  void MeasureFile();
  const std::string& TimeStamp(log4cplus::helpers::Time time);
  const std::string& LayOut(const log4cplus::spi::InternalLoggingEvent& event);

  std::streamoff fileSize_ = 0;
  /// Only a regular file rolls over.
  bool rolls_ = false;
  std::time_t stampedSecond_ = -1;
  std::string stamp_;
  std::string entry_;
};

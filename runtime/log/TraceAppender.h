#pragma once

#include <log4cplus/fileappender.h>

#include <string>

/// The trace log's rolling file. It is closed after every exported call, so it can be opened again without
/// the cost of a new appender.
class TraceAppender : public log4cplus::RollingFileAppender {
 public:
  /// Opens the file for appending.
  explicit TraceAppender(const std::string& path);
  ~TraceAppender() override;

  void OpenFile();
  void CloseFile();
};

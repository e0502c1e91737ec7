#pragma once

#include <mutex>
#include <string>

enum class zorvLogType { Trace, Debug, Info, Warn, Error, Fatal };

/// The process's trace log. Code writes to it through LoggerRouting.
///
/// It has nothing to construct or destroy, so that a thread may still call it while the process exits:
/// outside Start and Stop, messages are dropped.
class ZorvLogger {
 public:
  /// Chooses the log's path. The first message opens the file.
  void Start();
  void Stop();

  void AddMessage(zorvLogType kind, const std::string& message);

  /// Closes the file until the next message.
  void Reset();

 private:
  class Log;

  std::mutex mutex_;
  Log* log_ = nullptr;
};

extern constinit ZorvLogger zorvLogger;

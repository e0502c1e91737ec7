#pragma once

#include <string_view>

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

  /// Logs `prefix` directly followed by `text`. An unknown kind only opens the file.
  void AddMessage(zorvLogType kind, std::string_view prefix, std::wstring_view text);

  /// Closes the file until the next message.
  void Reset();

 private:
  class Log;

  Log* log_ = nullptr;
};

extern constinit ZorvLogger zorvLogger;

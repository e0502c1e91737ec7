#pragma once

#include <string_view>

inline constexpr wchar_t fun_start[] = L"() enter";
inline constexpr wchar_t fun_end[] = L"() leave";

/// How all code writes to the trace log. Never give it a PIN, a password or a key.
class LoggerRouting {
 public:
  LoggerRouting() = delete;

  /// Logs `function` directly followed by `text`.
  static void AddTraceMessage(std::string_view function, std::wstring_view text) noexcept;
  static void AddErrorMessage(std::string_view function, int line, std::wstring_view text) noexcept;

  /// Closes the log file; the next message opens it again.
  static void FreeLogger() noexcept;
};

/// Traces "enter" now and "leave" at the end of the scope.
class AutoLogger {
 public:
  explicit AutoLogger(const char* function) : function_(function) {
    LoggerRouting::AddTraceMessage(function_, fun_start);
  }
  AutoLogger(const AutoLogger&) = delete;
  AutoLogger& operator=(const AutoLogger&) = delete;
  ~AutoLogger() { LoggerRouting::AddTraceMessage(function_, fun_end); }

 private:
  const char* function_;
};

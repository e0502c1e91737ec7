#include "runtime/log/LoggerRouting.h"

#include <cerrno>
#include <string>

#include "runtime/log/ZorvLogger.h"

namespace {

/// Logging never changes the caller's outcome: neither by an exception nor through errno.
template <class Work>
void Quietly(Work&& work) noexcept {
  const int lastError = errno;
  try {
    work();
  } catch (...) {
    // The entry is lost.
  }
  errno = lastError;
}

}  // namespace

void LoggerRouting::AddTraceMessage(std::string_view function, std::wstring_view text) noexcept {
  Quietly([&] { zorvLogger.AddMessage(zorvLogType::Trace, function, text); });
}

void LoggerRouting::AddErrorMessage(std::string_view function, int line, std::wstring_view text) noexcept {
  Quietly([&] {
    zorvLogger.AddMessage(zorvLogType::Error,
                          std::string(function) + "(" + std::to_string(line) + "): ", text);
  });
}

void LoggerRouting::FreeLogger() noexcept {
  Quietly([] { zorvLogger.Reset(); });
}

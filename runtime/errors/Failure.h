#pragma once

#include <source_location>
#include <type_traits>

#include "runtime/errors/ErrorRouting.h"
#include "runtime/log/LoggerRouting.h"

/// The plain failure signal. It carries nothing: the thread's error record holds the codes.
struct Failure {};

/// Records `code` under the calling function's name and line. Error::None records nothing.
void RecordError(Error code, std::source_location where = std::source_location::current());

/// Records `code` and raises Failure.
[[noreturn]] void Fail(Error code = Error::None,
                       std::source_location where = std::source_location::current());

/// Fails with `code` unless `condition` holds. Without a code, the callee has explained the failure.
template <class Condition>
void Require(const Condition& condition, Error code = Error::None,
             std::source_location where = std::source_location::current()) {
  if (!static_cast<bool>(condition)) Fail(code, where);
}

/// Runs an inner operation that answers with a bool instead of raising. Traces "enter", and "leave" on
/// success; when `work` raises or returns false, adds `failure` to the record and returns false.
template <class Work>
bool GuardStep(const char* name, Error failure, Work&& work,
               std::source_location where = std::source_location::current()) {
  LoggerRouting::AddTraceMessage(name, fun_start);
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
      work();
    } else {
      Require(work());
    }
  } catch (...) {
    if (failure != Error::None) ErrorRouting::AddErrorInfo(name, static_cast<int>(where.line()), failure);
    return false;
  }
  LoggerRouting::AddTraceMessage(name, fun_end);
  return true;
}

/// Gives the result of `work`. When that raises, adds `failure` to the record and lets the exception go on.
template <class Work>
auto FailingWith(Error failure, Work&& work, std::source_location where = std::source_location::current()) {
  try {
    return work();
  } catch (...) {
    RecordError(failure, where);
    throw;
  }
}

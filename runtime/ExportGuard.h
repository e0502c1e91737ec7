#pragma once

#include <source_location>
#include <type_traits>

#include "runtime/CallerMemory.h"
#include "runtime/errors/Failure.h"

/// How an export ends, where its generic code alone does not say it.
struct ExportProtocol {
  /// The generic code, recorded last on failure.
  Error failure = Error::None;
  /// Ends the thread's streamed operation on failure; usually a ThreadSlot's Clear.
  void (*abandon)() = nullptr;
  int failureResult = 0;
  /// Leaves the record in place on success, so that the reasons of a verdict can be read.
  bool keepsRecord = false;
  /// Leaves the record in place also when the work returns `failureResult`, as an export does that answers a
  /// failure with a message of its own instead of raising.
  bool failureResultKeepsRecord = false;
};

namespace detail {
void EnterExport(const char* name);
void LeaveExport(const char* name, const ExportProtocol& protocol, int result) noexcept;
/// Must be called from a catch clause.
void FailExport(const char* name, int line, const ExportProtocol& protocol) noexcept;
}  // namespace detail

/// The boundary of an export: trace lines, a fresh error record, and no exception ever crossing.
/// `work` returns the export's result, or nothing for 1; it fails by raising.
template <class Work>
int GuardExport(const char* name, const ExportProtocol& protocol, Work&& work,
                std::source_location where = std::source_location::current()) {
  try {
    detail::EnterExport(name);
    int result = 1;
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
      work();
    } else {
      result = work();
    }
    detail::LeaveExport(name, protocol, result);
    return result;
  } catch (...) {
    detail::FailExport(name, static_cast<int>(where.line()), protocol);
    return protocol.failureResult;
  }
}

template <class Work>
int GuardExport(const char* name, Error failure, Work&& work,
                std::source_location where = std::source_location::current()) {
  return GuardExport(name, ExportProtocol{.failure = failure}, work, where);
}

/// The boundary of an export that has no result and starts no error record.
template <class Work>
void TraceExport(const char* name, Work&& work) {
  try {
    const AutoLogger trace(name);
    work();
  } catch (...) {
    // Such an export has no way to report a failure.
  }
  LoggerRouting::FreeLogger();
}

/// The whole of an export that releases a record and clears the caller's pointer.
template <class Record>
void FreeExport(const char* name, Record** record) {
  TraceExport(name, [&] {
    if (record) FreeRecord(*record);
  });
}

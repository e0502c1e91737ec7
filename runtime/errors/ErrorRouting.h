#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/errors/Error.h"

/// A failure whose codes are already in the thread's error record.
struct SE_Exception {};

/// The only way to the calling thread's error record. Every recording call creates it on demand.
class ErrorRouting {
 public:
  ErrorRouting() = delete;

  /// Replaces the record by an empty one.
  static void InitZorvTreskError();
  static void DeleteZorvTreskError();

  /// Appends `code` and writes it to the trace log. Most code calls RecordError or Require instead.
  static void AddErrorInfo(std::string_view function, int line, Error code);
  static void SetSystemError(std::string_view function, int line, uint32_t systemCode);
  static void SetSEHError(std::string_view function, int line, SE_Exception);

  /// The catalogue's message for `code`; static storage.
  static const wchar_t* GetTreskErrorInfo(Error code);
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors/Error.h"
#include "zorv/runtime.h"

class ZorvTreskErrorClass;

/// A failure whose codes are already in the thread's error record.
struct SE_Exception {};

/// Codes in the order in which they were recorded: the innermost cause first.
using ErrorCodes = std::vector<Error>;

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

  /// The codes so far; the record stays.
  static ErrorCodes PeekCodes();

  // Each of these deletes the record. A worker thread must end with that, or its record leaks.
  static ErrorCodes TakeCodes();
  /// The codes' messages, newest first.
  static std::vector<std::wstring> TakeMessages();
  /// What GetZorvErrorInfo does: `info` is left untouched when there is no record.
  static void TakeErrorInfo(ZorvErrorInfo& info);

  /// Appends codes that were taken earlier or on another thread, without logging them again.
  static void AppendCodes(const ErrorCodes& codes);
};

/// Sets the thread's error record aside for a scope. What is recorded inside can be peeked at or taken; at
/// the end it is dropped and the earlier record is back. Suits a tentative step and a worker thread's body.
class IsolatedErrors {
 public:
  IsolatedErrors();
  IsolatedErrors(const IsolatedErrors&) = delete;
  IsolatedErrors& operator=(const IsolatedErrors&) = delete;
  ~IsolatedErrors();

 private:
  std::unique_ptr<ZorvTreskErrorClass> outer_;
};

void FreeResourse(ZorvErrorInfo& info);

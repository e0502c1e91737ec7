#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/errors/ErrorRouting.h"

/// One thread's error record, and the fixed message tables. Reached through ErrorRouting.
class ZorvTreskErrorClass {
 public:
  /// Appends `code` and writes it to the trace log.
  void AddZorvTreskErrorCode(std::string_view function, int line, Error code);
  void Append(const ErrorCodes& codes) { codes_.insert(codes_.end(), codes.begin(), codes.end()); }
  const ErrorCodes& GetZorvTreskErrorCode() const { return codes_; }

  void SetSystemError(uint32_t systemCode) { systemError_ = systemCode; }
  uint32_t GetSystemErrorCode() const { return systemError_; }

  // Both give static text, the "unknown error" message for a number without one.
  static const wchar_t* GetTreskErrorInfo(uint32_t code);
  static const wchar_t* GetHTTPErrorCodeInfo(uint32_t status);

 private:
  uint32_t systemError_ = 0;
  ErrorCodes codes_;
};

// Win32's last-error value, which becomes ZorvErrorInfo::systemError. On Linux none is kept.
#pragma once

#include <cstdint>

inline uint32_t myGetLastError() {
  return 0;
}

inline void mySetLastError(uint32_t) {}

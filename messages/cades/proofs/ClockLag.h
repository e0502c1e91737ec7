#pragma once

#include <chrono>
#include <thread>

#include "base/Ticks.h"

/// Sleeps until a service whose clock showed `shown` will have reached `wanted`. False, at once, when that
/// would take a minute or more.
inline bool WaitOutClockLag(FILETIME shown, FILETIME wanted) {
  constexpr std::chrono::seconds kLongestWait(59);
  const std::chrono::seconds lag(ToUnixSeconds(wanted) - ToUnixSeconds(shown));
  if (lag > kLongestWait) return false;
  std::this_thread::sleep_for(lag);
  return true;
}

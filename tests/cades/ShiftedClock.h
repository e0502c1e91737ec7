#pragma once

#include <zorv.h>

#include <chrono>

/// Moves the calendar clock of this process, and so of the library, until the end of the scope. Peers keep
/// the real time.
class ShiftedClock {
 public:
  explicit ShiftedClock(std::chrono::seconds shift);
  ShiftedClock(const ShiftedClock&) = delete;
  ShiftedClock& operator=(const ShiftedClock&) = delete;
  ~ShiftedClock();
};

/// By that clock, in whole seconds.
FILETIME ClockTime(std::chrono::seconds fromNow = {});

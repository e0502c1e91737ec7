#include "tests/cades/ShiftedClock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

#include "base/Ticks.h"

namespace {

std::atomic<time_t> shiftSeconds = 0;

}  // namespace

// A program's own definition comes before the C library's, for every shared object in it.
extern "C" [[gnu::visibility("default")]] int clock_gettime(clockid_t clock, timespec* time) noexcept {
  const long result = syscall(SYS_clock_gettime, clock, time);
  if (result == 0 && clock == CLOCK_REALTIME) time->tv_sec += shiftSeconds;
  return static_cast<int>(result);
}

ShiftedClock::ShiftedClock(std::chrono::seconds shift) {
  shiftSeconds = shift.count();
}

ShiftedClock::~ShiftedClock() {
  shiftSeconds = 0;
}

FILETIME ClockTime(std::chrono::seconds fromNow) {
  return FromUnixSeconds(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + fromNow));
}

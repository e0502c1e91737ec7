/*
 * Converts between FILETIME, which counts 100-nanosecond ticks from 1601, and calendar fields, and
 * reads the system clock. Both directions pass through Unix time, shifted by the ticks between
 * 1601 and 1970. Going to a FILETIME, the fields are checked before any arithmetic; going back,
 * the C library splits the seconds and the milliseconds are taken from the ticks.
 */
#include "runtime/time/FileTime.h"

#include <chrono>
#include <ctime>

#include "base/ForkBarrier.h"

namespace {

constexpr int kFirstYear = 1601;
constexpr int kLastYear = 32767;
constexpr int kTmBaseYear = 1900;
constexpr int64_t kTicksPerMicrosecond = 10;

// Only a first sieve: month 0, day 0 and 31 February pass, and the calendar check in the caller
// rejects them.
bool FieldsAreInRange(const SYSTEMTIME& date) {
  return date.wYear >= kFirstYear && date.wYear <= kLastYear && date.wMonth <= 12 && date.wDay <= 31 &&
         date.wHour < 24 && date.wMinute < 60 && date.wSecond < 60 && date.wMilliseconds < 1000;
}

}  // namespace

FILETIME CurrentFileTime() {
  using namespace std::chrono;
  const auto sinceEpoch = floor<microseconds>(system_clock::now().time_since_epoch());
  return FromTicks(kUnixEpochTicks + sinceEpoch.count() * kTicksPerMicrosecond);
}

int32_t myCompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Null on either side gives -1, even when both are null, so a result of 0 means that two times
  // were really compared.
  if (!a || !b || *a < *b) return -1;
  return *a == *b ? 0 : 1;
}

bool mySystemTimeToFileTime(const SYSTEMTIME& date, FILETIME& time) {
  using namespace std::chrono;
  if (!FieldsAreInRange(date)) return false;
  const year_month_day calendarDay{year(date.wYear), month(date.wMonth), day(date.wDay)};
  if (!calendarDay.ok()) return false;

  const sys_seconds second =
      sys_days(calendarDay) + hours(date.wHour) + minutes(date.wMinute) + seconds(date.wSecond);
  // Unsigned arithmetic: the last years need all 64 bits, and those before 1970 wrap back into range.
  const auto unixTicks = static_cast<uint64_t>(second.time_since_epoch().count()) * kTicksPerSecond;
  // For 1601-01-01 the product stands for -116444736000000000 modulo 2^64, and adding the epoch
  // ticks brings it to 0. The output is assigned only here, after every check.
  time = FromTicks(unixTicks + kUnixEpochTicks + date.wMilliseconds * kTicksPerMillisecond);
  return true;
}

SYSTEMTIME myFileTimeToSystemTime(FILETIME time) {
  const std::time_t seconds = ToUnixSeconds(time);
  std::tm fields{};
  const ForkBarrier barrier;
  gmtime_r(&seconds, &fields);
  // `tm` counts years from 1900 and months from 0. Its seconds carry no fraction, so the
  // milliseconds come from the ticks: 12,345,678 ticks are 1 second and a remainder of 2,345,678,
  // which is 234 ms.
  return {
      .wYear = static_cast<uint16_t>(fields.tm_year + kTmBaseYear),
      .wMonth = static_cast<uint16_t>(fields.tm_mon + 1),
      .wDayOfWeek = static_cast<uint16_t>(fields.tm_wday),
      .wDay = static_cast<uint16_t>(fields.tm_mday),
      .wHour = static_cast<uint16_t>(fields.tm_hour),
      .wMinute = static_cast<uint16_t>(fields.tm_min),
      .wSecond = static_cast<uint16_t>(fields.tm_sec),
      .wMilliseconds = static_cast<uint16_t>(ToTicks(time) % kTicksPerSecond / kTicksPerMillisecond),
  };
}

SYSTEMTIME myGetSystemTime() {
  return myFileTimeToSystemTime(CurrentFileTime());
}

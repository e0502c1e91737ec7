// FILETIME, the calendar and the clock.
#pragma once

#include "base/Ticks.h"

/// The system clock, to the microsecond.
FILETIME CurrentFileTime();

/// How far the clock of a service may be ahead of ours: a time that it states beyond this has not yet come.
inline constexpr int64_t kClockSkewSeconds = 5 * 60;

/// -1, 0 or 1 as `a` is earlier than, equal to or later than `b`; -1 when either is null.
int32_t myCompareFileTime(const FILETIME* a, const FILETIME* b);

/// False, with `time` untouched, unless `date` is a real date and time of the years 1601 to 32767. The day
/// of the week is ignored.
bool mySystemTimeToFileTime(const SYSTEMTIME& date, FILETIME& time);

SYSTEMTIME myFileTimeToSystemTime(FILETIME time);
SYSTEMTIME myGetSystemTime();

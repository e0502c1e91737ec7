/*
 * Checks the arithmetic between FILETIME, a count of 100-nanosecond ticks since 1601, and the
 * calendar fields of SYSTEMTIME. Conversions are tried both ways on known pairs, impossible dates
 * must be refused, and sums must stop at the ends of the range.
 */
#include "runtime/time/FileTime.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

// Gives the eight fields as an array, which can be compared and printed. Their order is year,
// month, weekday, day, hour, minute, second, millisecond.
auto Fields(const SYSTEMTIME& date) {
  return std::bit_cast<std::array<uint16_t, 8>>(date);
}

TEST(FileTime, ConvertsToTheCalendarAndBack) {
  const std::pair<uint64_t, SYSTEMTIME> cases[] = {
      {0, {1601, 1, 1, 1}},
      {116'444'736'000'000'000, {1970, 1, 4, 1}},
      {133'537'247'999'990'000, {2024, 2, 4, 29, 23, 59, 59, 999}},
      {0x01F7630BE39D8000, {2050, 1, 6, 1}},
  };
  for (const auto& [ticks, date] : cases) {
    FILETIME time{};
    EXPECT_TRUE(mySystemTimeToFileTime(date, time));
    EXPECT_EQ(ToTicks(time), ticks);
    EXPECT_EQ(Fields(myFileTimeToSystemTime(FromTicks(ticks))), Fields(date));
  }
}

TEST(FileTime, RefusesImpossibleDates) {
  // Each row breaks one rule: 1900 was no leap year, and 1600 lies before the first tick. 257 is 1
  // in its low byte, so it would pass if a field were narrowed to eight bits.
  const SYSTEMTIME dates[] = {
      {2023, 2, 0, 29},    {1900, 2, 0, 29},       {1600, 12, 0, 31},         {32768, 1, 0, 1},
      {2024, 257, 0, 1},   {2024, 1, 0, 257},      {2024, 0, 0, 1},           {2024, 1, 0, 0},
      {2024, 1, 0, 1, 24}, {2024, 1, 0, 1, 0, 60}, {2024, 1, 0, 1, 0, 0, 60}, {2024, 1, 0, 1, 0, 0, 0, 1000},
  };
  FILETIME time{};
  for (const SYSTEMTIME& date : dates) {
    EXPECT_FALSE(mySystemTimeToFileTime(date, time)) << testing::PrintToString(Fields(date));
  }
}

TEST(FileTime, OrdersByBothHalvesAndNeverWraps) {
  // The low half comes first, so these are ticks 2^32 - 1 and 2^32; comparing low halves alone
  // would reverse them.
  const FILETIME earlier{UINT32_MAX, 0};
  const FILETIME later{0, 1};
  EXPECT_EQ(myCompareFileTime(&later, &earlier), 1);
  EXPECT_EQ(myCompareFileTime(&earlier, &later), -1);
  EXPECT_EQ(myCompareFileTime(&later, &later), 0);
  EXPECT_EQ(myCompareFileTime(&later, nullptr), -1);
  // 2^32 ticks are about 429 seconds, so going back 1000 would pass below zero and stops there.
  EXPECT_EQ(ToTicks(AddSeconds(later, -1000)), 0u);
  EXPECT_EQ(ToTicks(AddSeconds(later, INT64_MAX)), UINT64_MAX);
  EXPECT_EQ(ToUnixSeconds(FromUnixSeconds(-1)), -1);
}

TEST(FileTime, ReadsTheSystemClock) {
  const std::time_t before = std::time(nullptr);
  FILETIME now{};
  ASSERT_TRUE(mySystemTimeToFileTime(myGetSystemTime(), now));
  EXPECT_GE(ToUnixSeconds(now), before);
  // The extra second allows for std::time reading a coarser clock that lags behind at the turn of
  // a second.
  EXPECT_LE(ToUnixSeconds(now), std::time(nullptr) + 1);
}

}  // namespace

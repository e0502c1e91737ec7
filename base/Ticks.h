// FILETIME as a value: ticks, order and arithmetic.
#pragma once

#include <compare>
#include <cstdint>

#include "zorv/types.h"

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kUnixEpochTicks = 116'444'736'000'000'000;

constexpr uint64_t ToTicks(FILETIME time) {
  return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

constexpr FILETIME FromTicks(uint64_t ticks) {
  return {static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

constexpr bool operator==(FILETIME a, FILETIME b) {
  return ToTicks(a) == ToTicks(b);
}

constexpr std::strong_ordering operator<=>(FILETIME a, FILETIME b) {
  return ToTicks(a) <=> ToTicks(b);
}

/// `seconds` may be negative. A result outside the range of FILETIME stops at that end of the range.
constexpr FILETIME AddSeconds(FILETIME time, int64_t seconds) {
  int64_t shift = 0;
  uint64_t ticks = 0;
  if (__builtin_mul_overflow(seconds, kTicksPerSecond, &shift) ||
      __builtin_add_overflow(ToTicks(time), shift, &ticks)) {
    return FromTicks(seconds < 0 ? 0 : UINT64_MAX);
  }
  return FromTicks(ticks);
}

/// Whole seconds since 1970; negative before.
constexpr int64_t ToUnixSeconds(FILETIME time) {
  return static_cast<int64_t>(ToTicks(time) / kTicksPerSecond) - kUnixEpochTicks / kTicksPerSecond;
}

constexpr FILETIME FromUnixSeconds(int64_t seconds) {
  return AddSeconds(FromTicks(kUnixEpochTicks), seconds);
}

// Reading the clock and the process's counters.
#pragma once

#include <functional>
#include <string>

#include "bench/harness/Row.h"

using Work = std::function<void()>;

/// Raises unless the condition holds.
void Check(bool condition, const char* complaint);

/// By the wall clock.
double SecondsOf(const Work& work);

/// The fastest of up to five runs; no further run starts after five seconds.
double BestSecondsOf(Scale scale, const Work& work);

/// How long CallsPerSecond goes on calling.
double SamplingSeconds(Scale scale);

/// After one call that is not counted.
double CallsPerSecond(Scale scale, const Work& call);

inline double MicrosecondsPerCall(Scale scale, const Work& call) {
  return 1e6 / CallsPerSecond(scale, call);
}

inline double MebibytesPerSecond(uint64_t bytes, double seconds) {
  return static_cast<double>(bytes) / kMiB / seconds;
}

/// Left alone, malloc gives large blocks back to the system. A row that allocates them over and over would
/// measure page faults.
void ReuseFreedMemory();

// Of this process, in bytes.
uint64_t ResidentMemory();
uint64_t PeakMemory();
uint64_t BytesRead();

/*
 * Times work by the steady clock and reads the process's own counters from /proc. BestSecondsOf
 * and CallsPerSecond both build on SecondsOf and divide their time budget by the scale's divisor.
 * The counters cover the whole process, so a row's peak is its own only when it runs in a process
 * of its own.
 */
#include "bench/harness/Meters.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace {

constexpr int kMostRuns = 5;
constexpr double kRepeatingSeconds = 5;
constexpr double kSamplingSeconds = 2;
constexpr uint64_t kKiB = 1024;

/// The number after `label` in a file of /proc.
uint64_t Counter(const char* path, const std::string& label) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    // stoull skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
    if (line.starts_with(label)) return std::stoull(line.substr(label.size()));
  }
  throw std::runtime_error("no " + label + " in " + path);
}

}  // namespace

void Check(bool condition, const char* complaint) {
  if (!condition) throw std::runtime_error(complaint);
}

double SecondsOf(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestSecondsOf(Scale scale, const Work& work) {
  double best = SecondsOf(work);
  double total = best;
  // At divisor 8 the budget is 0.625 s, so runs of 0.2 s end after the fourth.
  for (int runs = 1; runs < kMostRuns && total < kRepeatingSeconds / scale.divisor; ++runs) {
    const double seconds = SecondsOf(work);
    best = std::min(best, seconds);
    total += seconds;
  }
  return best;
}

double SamplingSeconds(Scale scale) {
  return kSamplingSeconds / scale.divisor;
}

double CallsPerSecond(Scale scale, const Work& call) {
  call();
  double calls = 0;
  double seconds = 0;
  for (; seconds < SamplingSeconds(scale); ++calls) seconds += SecondsOf(call);
  return calls / seconds;
}

void ReuseFreedMemory() {
  // Freed mmap blocks would go back to the system, and so would a trimmed heap top, so both
  // settings are needed.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
}

uint64_t ResidentMemory() {
  return Counter("/proc/self/status", "VmRSS:") * kKiB;
}

uint64_t PeakMemory() {
  return Counter("/proc/self/status", "VmHWM:") * kKiB;
}

uint64_t BytesRead() {
  return Counter("/proc/self/io", "rchar:");
}

#include "tests/support/SystemCalls.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/Files.h"

std::map<std::string, double> CountSystemCalls(const Command& command) {
  const std::filesystem::path summary =
      std::filesystem::current_path() / ("system-calls-" + std::to_string(getpid()) + ".txt");
  Command traced{"strace -f -c -o", summary};
  traced.insert(traced.end(), command.begin(), command.end());
  // LeakSanitizer cannot work in a traced process, and ends it; the other checks of a sanitized build can.
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string sanitizer = given ? given : "";
  sanitizer += sanitizer.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  const ProcessResult result = RunProcess(traced, {.environment = {"ASAN_OPTIONS=" + sanitizer}});
  if (!result.ok()) throw std::runtime_error("strace or its command failed: " + result.errors);
  std::istringstream lines(ReadText(summary));
  std::filesystem::remove(summary);

  // Under a head and a rule: the share of time, seconds, microseconds a call, calls, perhaps errors, the
  // name.
  std::map<std::string, double> counts;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with('%') || line.starts_with('-')) continue;
    std::istringstream cells(line);
    std::string share, seconds, each, name;
    double calls = 0;
    cells >> share >> seconds >> each >> calls;
    for (std::string cell; cells >> cell;) name = cell;
    if (!cells.eof() || name.empty()) throw std::runtime_error("strace gave an unknown line: " + line);
    counts[name] = calls;
  }
  if (!counts.contains("total")) throw std::runtime_error("strace gave no total");
  return counts;
}

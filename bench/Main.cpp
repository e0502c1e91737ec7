// zorv_bench [--quick | --tiny] [PATTERN]
//
// Measures the rows whose names match the pattern, each in a process of its own. The table goes to standard
// error, because the library writes its console lines to standard output. The exit status is 1 when a row
// failed; a missed target shows in the table only.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>

#include "bench/harness/Meters.h"
#include "bench/harness/Table.h"
#include "bench/subjects/Subjects.h"
#include "crypto/primitives/GostKernels.h"
#include "tests/support/Process.h"

namespace {

/// Followed by the row's position and the scale's divisor.
constexpr char kOneRowOption[] = "--one-row";

const std::map<std::string, Scale> kScaleOptions = {{"--quick", {8}}, {"--tiny", {4096}}};

Rows AllRows() {
  Rows all;
  for (const Rows& rows :
       {LargeFileRows(), PrimitiveRows(), StreamedMemoryRows(), ArchiveRows(), SmallMessageRows(),
        OneCallRows(), ValidationRows(), ServiceRows(), ThreadRows(), TraceLogRows()}) {
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

void MeasureHere(const Row& row, Scale scale) {
  Check(std::freopen("/dev/null", "w", stdout), "cannot discard the console lines");
  const Reading reading = row.measure(scale);
  std::cerr << TableLine(row, reading, PeakMemory());
}

bool MeasureInChild(const Row& row, size_t position, Scale scale) {
  const ProcessResult child = RunProcess({std::filesystem::read_symlink("/proc/self/exe"), kOneRowOption,
                                          std::to_string(position), std::to_string(scale.divisor)});
  std::cerr << (child.ok() ? child.errors
                           : FailureLine(row, child.errors + "status " + std::to_string(child.status)));
  return child.ok();
}

bool PrintTable(const Rows& rows, const std::vector<std::string>& arguments) {
  Scale scale;
  std::regex pattern("");
  for (const std::string& argument : arguments) {
    if (kScaleOptions.contains(argument)) {
      scale = kScaleOptions.at(argument);
    } else {
      Check(!argument.starts_with("--"), "usage: zorv_bench [--quick | --tiny] [PATTERN]");
      pattern.assign(argument, std::regex::icase);
    }
  }

  // Each child then makes a HOME of its own, which it removes with all its files.
  unsetenv("ZORV_TEST_HOME");
  if (scale.divisor > 1) std::cerr << "Sizes and counts are 1/" << scale.divisor << " of those named.\n\n";
  std::cerr << "GOST rounds: " << GostPathName(ActiveGostKernels().path) << " path.\n\n";
  std::cerr << TableHead();
  bool allRan = true;
  for (size_t position = 0; position < rows.size(); ++position) {
    if (std::regex_search(rows[position].name, pattern))
      allRan &= MeasureInChild(rows[position], position, scale);
  }
  return allRan;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Rows rows = AllRows();
  if (arguments.empty() || arguments[0] != kOneRowOption) return PrintTable(rows, arguments) ? 0 : 1;
  MeasureHere(rows.at(std::stoul(arguments.at(1))), {std::stoul(arguments.at(2))});
  return 0;
} catch (const std::exception& failure) {
  std::cerr << failure.what() << "\n";
  return 1;
}

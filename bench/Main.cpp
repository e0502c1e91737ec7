// zorv_bench [--quick | --tiny] [PATTERN]
//
// Measures the rows whose names match the pattern, each in a process of its own. The table goes to standard
// error, because the library writes its console lines to standard output. The exit status is 1 when a row
// failed; a missed target shows in the table only.
//
// With ZORV_BENCH_REFERENCE set to another build's program (and ZORV_BENCH_REFERENCE_NAME to a name for the
// build), each row that has a target against another build first runs alone in that program, at the same
// scale, and is then judged against the figure it gave.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>

#include "bench/harness/Meters.h"
#include "bench/harness/Reference.h"
#include "bench/harness/Table.h"
#include "bench/subjects/Subjects.h"
#include "crypto/primitives/GostKernels.h"
#include "tests/support/Process.h"

namespace {

/// Followed by the row's position, the scale's divisor, and perhaps the reference build's name and figure.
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

void MeasureHere(const Row& row, Scale scale, const std::optional<ReferenceFigure>& reference) {
  Check(std::freopen("/dev/null", "w", stdout), "cannot discard the console lines");
  const Reading reading = row.measure(scale);
  std::cerr << TableLine(row, reading, reference, PeakMemory());
}

bool MeasureInChild(const Row& row, size_t position, Scale scale,
                    const std::optional<ReferenceFigure>& reference) {
  Command command{std::filesystem::read_symlink("/proc/self/exe"), kOneRowOption, std::to_string(position),
                  std::to_string(scale.divisor)};
  if (reference) command.insert(command.end(), {reference->build, std::to_string(reference->figure)});
  const ProcessResult child = RunProcess(command);
  std::cerr << (child.ok() ? child.errors
                           : FailureLine(row, reference ? reference->build : "",
                                         child.errors + "status " + std::to_string(child.status)));
  return child.ok();
}

/// Ours, after the reference build's where the row is judged against one.
bool MeasureRow(const Row& row, size_t position, Scale scale, const std::vector<std::string>& scaleOptions,
                const std::optional<Reference>& reference) {
  if (!reference || !row.JudgedAgainstAnotherBuild())
    return MeasureInChild(row, position, scale, std::nullopt);
  try {
    return MeasureInChild(row, position, scale, MeasureInReference(*reference, row, scaleOptions));
  } catch (const std::exception& failure) {
    std::cerr << FailureLine(row, reference->build, failure.what());
    return false;
  }
}

bool PrintTable(const Rows& rows, const std::vector<std::string>& arguments) {
  Scale scale;
  std::vector<std::string> scaleOptions;
  std::regex pattern("");
  for (const std::string& argument : arguments) {
    if (kScaleOptions.contains(argument)) {
      scale = kScaleOptions.at(argument);
      scaleOptions = {argument};
    } else {
      Check(!argument.starts_with("--"), "usage: zorv_bench [--quick | --tiny] [PATTERN]");
      pattern.assign(argument, std::regex::icase);
    }
  }
  const std::optional<Reference> reference = ReferenceOfEnvironment();
  if (reference) Check(std::filesystem::exists(reference->program), "the reference program is missing");

  // Each child then makes a HOME of its own, which it removes with all its files.
  unsetenv("ZORV_TEST_HOME");
  if (scale.divisor > 1) std::cerr << "Sizes and counts are 1/" << scale.divisor << " of those named.\n\n";
  if (reference) std::cerr << "Against " << reference->build << " where a target names it.\n\n";
  std::cerr << "GOST rounds: " << GostPathName(ActiveGostKernels().path) << " path.\n\n";
  std::cerr << TableHead();
  bool allRan = true;
  for (size_t position = 0; position < rows.size(); ++position) {
    if (std::regex_search(rows[position].name, pattern))
      allRan &= MeasureRow(rows[position], position, scale, scaleOptions, reference);
  }
  return allRan;
}

/// The reference build's name and figure, when the command line gives them.
std::optional<ReferenceFigure> ReferenceOfChild(const std::vector<std::string>& arguments) {
  if (arguments.size() < 5) return std::nullopt;
  return ReferenceFigure{arguments[3], std::stod(arguments[4])};
}

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Rows rows = AllRows();
  if (arguments.empty() || arguments[0] != kOneRowOption) return PrintTable(rows, arguments) ? 0 : 1;
  MeasureHere(rows.at(std::stoul(arguments.at(1))), {std::stoul(arguments.at(2))},
              ReferenceOfChild(arguments));
  return 0;
} catch (const std::exception& failure) {
  std::cerr << failure.what() << "\n";
  return 1;
}

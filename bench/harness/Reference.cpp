#include "bench/harness/Reference.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/Process.h"

namespace {

constexpr char kProgramVariable[] = "ZORV_BENCH_REFERENCE";
constexpr char kNameVariable[] = "ZORV_BENCH_REFERENCE_NAME";

/// A pattern that chooses the row of this name and no other.
std::string PatternOf(const std::string& name) {
  constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{})";
  std::string pattern = "^";
  for (const char c : name) {
    if (kSpecial.find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

std::string LineStart(const std::string& name) {
  return "| " + name + " | ";
}

/// The row's line in `table`; empty when there is none.
std::string LineOf(const std::string& table, const std::string& name) {
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(LineStart(name))) return line;
  }
  return "";
}

/// The second cell of the row's line: the figure and the unit.
std::string OursCell(const std::string& line, const std::string& name) {
  const size_t start = LineStart(name).size();
  return line.size() > start ? line.substr(start, line.find(" |", start) - start) : "";
}

}  // namespace

std::optional<Reference> ReferenceOfEnvironment() {
  const char* program = std::getenv(kProgramVariable);
  if (program == nullptr || *program == '\0') return std::nullopt;
  const char* name = std::getenv(kNameVariable);
  return Reference{program, name != nullptr && *name != '\0' ? name : "reference"};
}

ReferenceFigure MeasureInReference(const Reference& reference, const Row& row,
                                   const std::vector<std::string>& scaleOptions) {
  Command command{reference.program};
  command.insert(command.end(), scaleOptions.begin(), scaleOptions.end());
  command.emplace_back(PatternOf(row.name));
  // Should the program be this one, it must not call itself again.
  const ProcessResult result = RunProcess(command, {.environment = {std::string(kProgramVariable) + "="}});

  const std::string line = LineOf(result.errors, row.name);
  const std::string cell = OursCell(line, row.name);
  const std::string unit = " " + row.unit;
  if (!result.ok() || !cell.ends_with(unit) || cell.size() == unit.size()) {
    throw std::runtime_error(reference.build + " gave no figure in " + row.unit + ", status " +
                             std::to_string(result.status) + ": " + (line.empty() ? result.errors : line));
  }
  return {reference.build, std::stod(cell.substr(0, cell.size() - unit.size()))};
}

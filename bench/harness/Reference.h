// Another build's program, which measures some of the rows just before ours so that they can be judged
// against it in one run.
#pragma once

#include <filesystem>
#include <optional>

#include "bench/harness/Row.h"

struct Reference {
  std::filesystem::path program;
  /// How the table names the build.
  std::string build;
};

/// From ZORV_BENCH_REFERENCE, the program's path, and ZORV_BENCH_REFERENCE_NAME; none when the first is
/// unset or empty.
std::optional<Reference> ReferenceOfEnvironment();

/// Runs the program on the row alone, at the scale of `scaleOptions`, and reads our figure from its table.
/// Raises when it gives none in the row's unit.
ReferenceFigure MeasureInReference(const Reference& reference, const Row& row,
                                   const std::vector<std::string>& scaleOptions);

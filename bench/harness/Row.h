// What a row of the table is made of.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint64_t kMiB = 1 << 20;

/// How much work a run does.
struct Scale {
  /// The amount that stands for `full` in this run; never 0.
  uint64_t Of(uint64_t full) const { return (full + divisor - 1) / divisor; }

  uint64_t divisor = 1;
};

/// The same row's figure from the program of another build, in the row's unit.
struct ReferenceFigure {
  /// How the table names that build.
  std::string build;
  double figure = 0;
};

/// Both figures are in the row's unit.
struct Reading {
  double ours = 0;
  std::optional<double> baseline;
};

/// Bounds for the ratio of our figure to the baseline, and for the peak memory of the row's process.
struct Target {
  std::optional<double> atLeast;
  std::optional<double> atMost;
  bool streamed = false;
  /// Bounds for the ratio of our figure to that of another build, judged only when the run is given one.
  std::optional<double> atLeastOfReference;
  std::optional<double> atMostOfReference;
};

struct Row {
  std::string name;
  std::string unit;
  /// What the baseline is a figure of; empty when the row has none.
  std::string against;
  Target target;
  /// Runs in a fresh process with a fresh HOME. Checks every result, and raises when one is wrong.
  std::function<Reading(Scale)> measure;

  bool JudgedAgainstAnotherBuild() const { return target.atLeastOfReference || target.atMostOfReference; }
};

using Rows = std::vector<Row>;

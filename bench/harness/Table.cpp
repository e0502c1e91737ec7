/*
 * Turns measured figures into the lines of a Markdown table. `TableLine` sets our figure beside a
 * baseline, a reference build or both, and derives the ratio cells, the target text and the
 * verdict from the same values. `FailureLine` fills the same seven columns for a row that has no
 * figures, so both kinds of line fit under `TableHead`. Nothing is kept between calls.
 */
#include "bench/harness/Table.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

namespace {

constexpr uint64_t kStreamedMemoryLimit = 48 * kMiB;

// Keeps about three digits: 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives "1.23".
std::string Number(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(value >= 100 ? 0 : value >= 10 ? 1 : 2) << value;
  return text.str();
}

// Rounds up, so a peak of 47.5 MiB shows as "48 MiB" although it is below the limit.
std::string Mebibytes(uint64_t bytes) {
  return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

/// `build` names the build that the row is judged against; empty when there is none.
std::string TargetText(const Target& target, const std::string& build) {
  std::vector<std::string> parts;
  const auto ratio = [](double bound) {
    std::ostringstream text;
    text << bound << "x";
    return text.str();
  };
  if (target.atLeast) parts.push_back("≥ " + ratio(*target.atLeast));
  if (target.atMost) parts.push_back("≤ " + ratio(*target.atMost));
  if (!build.empty()) {
    if (target.atLeastOfReference) parts.push_back("≥ " + ratio(*target.atLeastOfReference) + " of " + build);
    if (target.atMostOfReference) parts.push_back("≤ " + ratio(*target.atMostOfReference) + " of " + build);
  }
  if (target.streamed) parts.push_back("< " + Mebibytes(kStreamedMemoryLimit));
  return Joined(parts);
}

// A missing bound is replaced by the ratio itself, so that side of the test holds.
bool Within(std::optional<double> atLeast, std::optional<double> atMost, double ratio) {
  return ratio >= atLeast.value_or(ratio) && ratio <= atMost.value_or(ratio);
}

std::string BuildOf(const std::optional<ReferenceFigure>& reference) {
  return reference ? reference->build : "";
}

std::string Verdict(const Target& target, const Reading& reading,
                    const std::optional<ReferenceFigure>& reference, uint64_t peakMemory) {
  // A row without any target that applies here gets an empty cell. Bounds against a reference
  // count only when there is a reference.
  if (TargetText(target, BuildOf(reference)).empty()) return "";
  // The unrounded ratio is judged: 0.699 is shown as "0.70x" and still misses a bound of 0.7.
  // Without a baseline the ratio is 0, which passes an upper bound and misses a positive lower
  // one.
  const bool met =
      Within(target.atLeast, target.atMost, reading.baseline ? reading.ours / *reading.baseline : 0) &&
      (!target.streamed || peakMemory < kStreamedMemoryLimit) &&
      (!reference ||
       Within(target.atLeastOfReference, target.atMostOfReference, reading.ours / reference->figure));
  return met ? "met" : "**missed**";
}

std::string Line(std::initializer_list<std::string> cells) {
  std::string line = "|";
  for (const std::string& cell : cells) line += " " + cell + " |";
  return line + "\n";
}

}  // namespace

std::string TableHead() {
  return Line({"Work", "Ours", "Against", "Ratio", "Peak memory", "Target", "Verdict"}) +
         "|---|--:|---|--:|--:|---|---|\n";
}

std::string TableLine(const Row& row, const Reading& reading, const std::optional<ReferenceFigure>& reference,
                      uint64_t peakMemory) {
  std::vector<std::string> against;
  std::vector<std::string> ratios;
  // The ratio is ours over theirs whatever the unit, so above 1 is good for a rate and bad for a
  // cost.
  const auto compare = [&](const std::string& name, double figure) {
    against.push_back(name + ": " + Number(figure));
    ratios.push_back(Number(reading.ours / figure) + "x");
  };
  if (reading.baseline) compare(row.against, *reading.baseline);
  if (reference) compare(reference->build, reference->figure);
  return Line({row.name, Number(reading.ours) + " " + row.unit, Joined(against), Joined(ratios),
               Mebibytes(peakMemory), TargetText(row.target, BuildOf(reference)),
               Verdict(row.target, reading, reference, peakMemory)});
}

std::string FailureLine(const Row& row, const std::string& build, std::string reason) {
  // A line break inside the reason would end the table row early.
  std::ranges::replace(reason, '\n', ' ');
  return Line({row.name, "", "", "", "", TargetText(row.target, build), "**failed**: " + reason});
}

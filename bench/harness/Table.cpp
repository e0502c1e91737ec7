#include "bench/harness/Table.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace {

constexpr uint64_t kStreamedMemoryLimit = 48 * kMiB;

std::string Number(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(value >= 100 ? 0 : value >= 10 ? 1 : 2) << value;
  return text.str();
}

std::string Mebibytes(uint64_t bytes) {
  return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

std::string TargetText(const Target& target) {
  std::ostringstream text;
  if (target.atLeast) text << "≥ " << *target.atLeast << "x";
  if (target.atMost) text << "≤ " << *target.atMost << "x";
  if (target.streamed) text << (text.view().empty() ? "< " : ", < ") << Mebibytes(kStreamedMemoryLimit);
  return text.str();
}

std::string Verdict(const Target& target, double ratio, uint64_t peakMemory) {
  if (TargetText(target).empty()) return "";
  const bool met = ratio >= target.atLeast.value_or(ratio) && ratio <= target.atMost.value_or(ratio) &&
                   (!target.streamed || peakMemory < kStreamedMemoryLimit);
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

std::string TableLine(const Row& row, const Reading& reading, uint64_t peakMemory) {
  const auto& [ours, baseline] = reading;
  const double ratio = baseline ? ours / *baseline : 0;
  return Line({row.name, Number(ours) + " " + row.unit,
               baseline ? row.against + ": " + Number(*baseline) : "", baseline ? Number(ratio) + "x" : "",
               Mebibytes(peakMemory), TargetText(row.target), Verdict(row.target, ratio, peakMemory)});
}

std::string FailureLine(const Row& row, std::string reason) {
  std::ranges::replace(reason, '\n', ' ');
  return Line({row.name, "", "", "", "", TargetText(row.target), "**failed**: " + reason});
}

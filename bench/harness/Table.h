// The Markdown table, a line at a time.
#pragma once

#include "bench/harness/Row.h"

std::string TableHead();
/// `reference` is given when the row is judged against another build.
std::string TableLine(const Row& row, const Reading& reading, const std::optional<ReferenceFigure>& reference,
                      uint64_t peakMemory);
/// `build` names the build that the row is judged against; empty when there is none.
std::string FailureLine(const Row& row, const std::string& build, std::string reason);

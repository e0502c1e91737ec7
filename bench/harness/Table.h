// The Markdown table, a line at a time.
#pragma once

#include "bench/harness/Row.h"

std::string TableHead();
std::string TableLine(const Row& row, const Reading& reading, uint64_t peakMemory);
std::string FailureLine(const Row& row, std::string reason);

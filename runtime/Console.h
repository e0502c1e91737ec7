#pragma once

#include <string_view>

/// Writes `line` and a line break to standard output in one piece, and flushes. A failure is ignored.
void PrintLine(std::string_view line) noexcept;

#pragma once

#include <cerrno>

#include "tests/support/Files.h"

/// Where a program of this name logs, unless it is told otherwise.
inline std::filesystem::path LogOf(const std::string& program = program_invocation_short_name) {
  return std::filesystem::current_path() / ("." + program) / "zorvLog.log";
}

inline size_t Occurrences(std::string_view part, std::string_view text) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

#include "runtime/Console.h"

#include <cstdio>

void PrintLine(std::string_view line) noexcept {
  flockfile(stdout);
  if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  funlockfile(stdout);
}

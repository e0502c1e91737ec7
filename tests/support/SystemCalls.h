// Counting the system calls of a program, with strace as the referee.
#pragma once

#include <map>
#include <string>

#include "tests/support/Process.h"

/// How many system calls of each name `command` makes, those of its threads and children included, as
/// `strace -f -c` counts them; "total" counts all. Raises when strace is missing or the command fails.
std::map<std::string, double> CountSystemCalls(const Command& command);

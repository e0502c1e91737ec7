#pragma once

#include <string>

/// The trace log's path in UTF-8: the first line of the override file in the working directory, when that
/// file can be trusted, and otherwise zorvLog.log in the data directory.
std::string ChooseLogPath();

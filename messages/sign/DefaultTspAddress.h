#pragma once

#include <string>

/// The time-stamp service for signatures that are upgraded as they are made: the environment variable
/// ZORV_TSP_URL, with the usual path when it has none. Raises Error::BadArgument when it is unset or empty.
std::wstring DefaultTspAddress();

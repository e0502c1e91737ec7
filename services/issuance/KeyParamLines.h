#pragma once

#include <string>
#include <vector>

#include "base/Bytes.h"

/// The lines of a key card for the encoded parameters of a GOST, STB 1176.2 or STB 34.101.45 key, in UTF-8;
/// none for parameters of another form. Raises on a number too long to print.
std::vector<std::string> DescribeKeyParameters(ByteView parameters);

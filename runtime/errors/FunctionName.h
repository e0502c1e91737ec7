#pragma once

#include <string_view>

/// The function's own name in the signature that std::source_location gives under GCC or clang: no result
/// type, scope or parameters. For a lambda it is the name of the function around it.
std::string_view BareFunctionName(std::string_view signature);

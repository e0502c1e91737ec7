#pragma once

#include "base/Utf8.h"

namespace csp {

/// A caller's wide name as UTF-8. Empty for null, and for text with an unpaired surrogate: without that it
/// would name something else.
inline std::string CallerName(const wchar_t* name) {
  return name ? utf8::Encode(name, true).value_or("") : "";
}

}  // namespace csp

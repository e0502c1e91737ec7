#pragma once

#include <string_view>

#include "crypto/primitives/Gost28147.h"

namespace csp {

/// The S-boxes of a GOST 28147-89 parameter set of RFC 4357 11.1, by dotted text; null for any other set.
const GostParamSet* FindGostCipherParams(std::string_view oid);

}  // namespace csp

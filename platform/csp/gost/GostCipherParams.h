#pragma once

#include <string_view>

#include "crypto/primitives/GostCfb.h"

namespace csp {

/// What a GOST 28147-89 parameter set of RFC 4357 11.1 lays down.
struct GostCipherParams {
  std::string_view oid;
  const GostParamSet& sboxes;
  GostCfb::KeyMeshing meshing;
};

/// By dotted text; null for any other parameter set.
const GostCipherParams* FindGostCipherParams(std::string_view oid);

}  // namespace csp

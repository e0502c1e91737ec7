#pragma once

#include <optional>
#include <string_view>

namespace csp {

/// The parameter sets of GOST R 34.10-2001 (RFC 4357 11.4). XchA names the curve of A, XchB that of C.
enum class GostCurve { A, B, C, XchA, XchB };

/// Object identifiers are dotted text.
std::optional<GostCurve> GostCurveByOid(std::string_view oid);
std::string_view GostCurveOid(GostCurve curve);

/// Whether two parameter sets name one curve.
bool SameCurve(GostCurve a, GostCurve b);

}  // namespace csp

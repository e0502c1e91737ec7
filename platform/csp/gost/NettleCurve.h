#pragma once

#include "platform/csp/gost/CurveArithmetic.h"

namespace csp {

/// The curve of the parameter sets A and XchA. Nettle has code of its own for it, which is several times
/// faster than a generic curve and is written to leak nothing through timing.
std::unique_ptr<CurveArithmetic> MakeNettleCurve();

}  // namespace csp

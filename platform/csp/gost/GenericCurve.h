#pragma once

#include "platform/csp/gost/CurveArithmetic.h"

namespace csp {

/// The curve y^2 = x^3 + ax + b mod p with the base point (x, y) of order q and cofactor 1; all in
/// hexadecimal.
struct CurveEquation {
  const char* p;
  const char* a;
  const char* b;
  const char* q;
  const char* x;
  const char* y;
};

/// Any such curve, on libcrypto's generic arithmetic, which does not promise to leak nothing through timing.
std::unique_ptr<CurveArithmetic> MakeGenericCurve(const CurveEquation& equation);

}  // namespace csp

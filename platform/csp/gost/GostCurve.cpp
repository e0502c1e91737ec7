/*
 * Ties each parameter set to its object identifier and to the code that computes on its curve. One
 * constant table serves the lookups in both directions, the comparison of curves and the choice of
 * arithmetic. The arithmetic objects are function-local statics, built when first asked for and
 * then shared by later callers. ArithmeticOf is the way to them, because it holds the fork barrier
 * while a curve may be under construction.
 */
#include "platform/csp/gost/GostCurve.h"

#include "base/ForkBarrier.h"
#include "base/Oids.h"
#include "platform/csp/gost/GenericCurve.h"
#include "platform/csp/gost/NettleCurve.h"

namespace csp {
namespace {

// RFC 4357 11.4.
constexpr CurveEquation kEquationB = {
    .p = "8000000000000000000000000000000000000000000000000000000000000C99",
    .a = "8000000000000000000000000000000000000000000000000000000000000C96",
    .b = "3E1AF419A269A5F866A7D3C25C3DF80AE979259373FF2B182F49D4CE7E1BBC8B",
    .q = "800000000000000000000000000000015F700CFFF1A624E5E497161BCC8A198F",
    .x = "1",
    .y = "3FA8124359F96680B83D1C3EB2C070E5C545C9858D03ECFB744BF8D717717EFC",
};

// Serves both C and XchB. Here a is p - 3, since the last digits 759B and 7598 differ by 3, and
// with x = 0 the equation leaves y^2 = b for the base point.
constexpr CurveEquation kEquationC = {
    .p = "9B9F605F5A858107AB1EC85E6B41C8AACF846E86789051D37998F7B9022D759B",
    .a = "9B9F605F5A858107AB1EC85E6B41C8AACF846E86789051D37998F7B9022D7598",
    .b = "805A",
    .q = "9B9F605F5A858107AB1EC85E6B41C8AA582CA3511EDDFB74F02F3A6598980BB9",
    .x = "0",
    .y = "41ECE55743711A8C3CBF3783CD08C0EE4D4DC440D4641A8F366E550DFDB3BB67",
};

template <const CurveEquation& Equation>
const CurveArithmetic& Generic() {
  static const auto arithmetic = MakeGenericCurve(Equation);
  return *arithmetic;
}

const CurveArithmetic& Nettle() {
  static const auto arithmetic = MakeNettleCurve();
  return *arithmetic;
}

struct CurveRow {
  GostCurve curve;
  std::string_view oid;
  const CurveArithmetic& (*arithmetic)();
};

constexpr CurveRow kCurves[] = {
    {GostCurve::A, oid::kGostCurveA, Nettle},
    {GostCurve::B, oid::kGostCurveB, Generic<kEquationB>},
    {GostCurve::C, oid::kGostCurveC, Generic<kEquationC>},
    {GostCurve::XchA, oid::kGostCurveXchA, Nettle},
    {GostCurve::XchB, oid::kGostCurveXchB, Generic<kEquationC>},
};

// The result of the search is dereferenced unchecked, so a new enumerator of GostCurve needs a row
// in kCurves.
const CurveRow& RowOf(GostCurve curve) {
  return *std::ranges::find(kCurves, curve, &CurveRow::curve);
}

}  // namespace

std::optional<GostCurve> GostCurveByOid(std::string_view oid) {
  const auto* row = std::ranges::find(kCurves, oid, &CurveRow::oid);
  if (row == std::end(kCurves)) return std::nullopt;
  return row->curve;
}

std::string_view GostCurveOid(GostCurve curve) {
  return RowOf(curve).oid;
}

bool SameCurve(GostCurve a, GostCurve b) {
  // Compares function pointers and builds no curve. A and XchA share Nettle, C and XchB share
  // Generic<kEquationC>, so rows that name one curve must keep naming one function.
  return RowOf(a).arithmetic == RowOf(b).arithmetic;
}

const CurveArithmetic& ArithmeticOf(GostCurve curve) {
  // The first call builds the curve, and no child may inherit that half done.
  const ForkBarrier barrier;
  return RowOf(curve).arithmetic();
}

}  // namespace csp

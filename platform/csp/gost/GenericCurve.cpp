/*
 * Implements the curve operations for any curve given by its equation, using libcrypto's general
 * EC and BIGNUM functions. Points and numbers arrive as little-endian bytes, become libcrypto
 * objects for the calculation and are turned back at the end. Point arithmetic goes through
 * `Combine`, and calculations modulo the group order through `ModOrder`. Apart from `Contains`,
 * the methods rely on the caller for valid points and scalars.
 */
#include "platform/csp/gost/GenericCurve.h"

#include <openssl/ec.h>

#include "platform/csp/Libcrypto.h"

namespace csp {
namespace {

using Group = LibcryptoPtr<EC_GROUP, EC_GROUP_free>;
using Point = LibcryptoPtr<EC_POINT, EC_POINT_clear_free>;

/// Arithmetic modulo the order of the base point.
class ModOrder {
 public:
  // Keeps the pointer without owning it, so it must not outlive the curve that holds the order.
  explicit ModOrder(const BIGNUM* order) : order_(order) {}

  BigNumber Add(const BigNumber& a, const BigNumber& b) { return Apply(BN_mod_add, a.get(), b.get()); }
  BigNumber Multiply(const BigNumber& a, const BigNumber& b) { return Apply(BN_mod_mul, a.get(), b.get()); }
  // Computed as order - a, reduced, so that zero stays zero.
  BigNumber Negate(const BigNumber& a) { return Apply(BN_mod_sub, order_, a.get()); }
  // Zero has no inverse. The callers pass a random scalar or the e of `DigestToScalar`, and
  // neither is zero.
  BigNumber Invert(const BigNumber& a) { return Apply(BN_mod_inverse, a.get()); }
  BigNumber Reduce(const BigNumber& a) { return Apply(BN_nnmod, a.get()); }

 private:
  template <class Operation, class... Operands>
  BigNumber Apply(Operation operation, Operands... operands) {
    BigNumber result = NewNumber();
    // Works for each of these functions because they all take the result first and the modulus and
    // scratch last.
    Checked(operation(result.get(), operands..., order_, scratch_.get()));
    return result;
  }

  const BIGNUM* order_;
  // A BN_CTX must not be shared between threads. Each signature or verification makes its own,
  // which keeps the curve object immutable.
  BigNumberScratch scratch_ = NewScratch();
};

BigNumber CoordinateX(const GostPoint& point) {
  return NumberFromBytes(std::span(point).first<kGostScalarSize>());
}

BigNumber CoordinateY(const GostPoint& point) {
  return NumberFromBytes(std::span(point).last<kGostScalarSize>());
}

class GenericCurve final : public CurveArithmetic {
 public:
  explicit GenericCurve(const CurveEquation& equation)
      : CurveArithmetic(equation.q),
        prime_(NumberFromHex(equation.p)),
        group_(Checked(EC_GROUP_new_curve_GFp(prime_.get(), NumberFromHex(equation.a).get(),
                                              NumberFromHex(equation.b).get(), nullptr))) {
    // `MakePoint` uses the prime and the group, so this has to follow their initialisation. It
    // also checks that the base point satisfies the equation.
    const Point base = Checked(MakePoint(NumberFromHex(equation.x), NumberFromHex(equation.y)));
    // The cofactor is given as one, so the base point must generate the whole group. `Contains`
    // tests the equation and not membership of a subgroup.
    Checked(EC_GROUP_set_generator(group_.get(), base.get(), Order(), BN_value_one()));
  }

  bool Contains(const GostPoint& point) const override { return ToPoint(point) != nullptr; }

  GostPoint MultiplyBase(ByteView scalar) const override {
    return ToBytes(Combine(NumberFromBytes(scalar), nullptr, nullptr));
  }

  GostPoint Multiply(ByteView scalar, const GostPoint& point) const override {
    return ToBytes(Combine(nullptr, NumberFromBytes(scalar), Checked(ToPoint(point))));
  }

  Signature Sign(ByteView privateKey, ByteView nonce, const Number& e) const override {
    ModOrder mod(Order());
    // The x coordinate is reduced modulo the prime, not the order, and may exceed the latter.
    const BigNumber r = mod.Reduce(CoordinateX(MultiplyBase(nonce)));

    // s = r*d + k*e. The time that these steps take depends on their operands, so both terms carry a random
    // factor until they have been added.
    const BigNumber blind = NumberFromBytes(RandomScalar());
    // The blind is multiplied into the private key first, so that the key does not meet r
    // unprotected. With order 11, blind 3, key 2, nonce 5, r = 4 and e = 6, both terms come to 2.
    const BigNumber keyTerm = mod.Multiply(mod.Multiply(blind, NumberFromBytes(privateKey)), r);
    const BigNumber nonceTerm = mod.Multiply(mod.Multiply(blind, NumberFromBytes(nonce)), NumberFromBytes(e));
    // The inverse removes the common factor. In the same example the sum is 4, the inverse of 3 is
    // 4, and s = 16 mod 11 = 5, just as 4*2 + 5*6 = 38 gives.
    const BigNumber s = mod.Multiply(mod.Add(keyTerm, nonceTerm), mod.Invert(blind));

    Signature signature;
    StoreNumber(r, signature.r);
    StoreNumber(s, signature.s);
    return signature;
  }

  // RFC 5832 6.2, steps 4 to 7.
  bool Verify(const GostPoint& publicKey, const Number& e, const Signature& signature) const override {
    ModOrder mod(Order());
    const BigNumber r = NumberFromBytes(signature.r);
    const BigNumber v = mod.Invert(NumberFromBytes(e));
    // Since s = r*d + k*e, this point is k*G for a good signature. In the example v = 2, so the
    // factors are 10 and -8, and 10 - 8*2 = -6 is the nonce 5 modulo 11.
    const Point c = Combine(mod.Multiply(NumberFromBytes(signature.s), v), mod.Negate(mod.Multiply(r, v)),
                            Checked(ToPoint(publicKey)));
    // The point at infinity has no coordinates, so `ToBytes` could not convert it.
    if (EC_POINT_is_at_infinity(group_.get(), c.get())) return false;
    return BN_cmp(mod.Reduce(CoordinateX(ToBytes(c))).get(), r.get()) == 0;
  }

 private:
  Point NewPoint() const { return Point(Checked(EC_POINT_new(group_.get()))); }

  /// Null unless the coordinates are reduced and satisfy the equation.
  Point MakePoint(const BigNumber& x, const BigNumber& y) const {
    // Without this, x and x + p could stand for the same point.
    if (BN_cmp(x.get(), prime_.get()) >= 0 || BN_cmp(y.get(), prime_.get()) >= 0) return nullptr;
    const LibcryptoScope scope;
    Point point = NewPoint();
    // Libcrypto refuses coordinates that are off the curve. These may be a caller's input, so the
    // answer is null and not an error.
    if (!EC_POINT_set_affine_coordinates(group_.get(), point.get(), x.get(), y.get(), nullptr))
      return nullptr;
    return point;
  }

  Point ToPoint(const GostPoint& bytes) const { return MakePoint(CoordinateX(bytes), CoordinateY(bytes)); }

  GostPoint ToBytes(const Point& point) const {
    const BigNumber x = NewNumber();
    const BigNumber y = NewNumber();
    Checked(EC_POINT_get_affine_coordinates(group_.get(), point.get(), x.get(), y.get(), nullptr));
    GostPoint bytes;
    StoreNumber(x, std::span(bytes).first<kGostScalarSize>());
    StoreNumber(y, std::span(bytes).last<kGostScalarSize>());
    return bytes;
  }

  /// baseFactor * G + factor * point. With one term null, libcrypto takes its Montgomery ladder, as secrets
  /// need.
  Point Combine(const BigNumber& baseFactor, const BigNumber& factor, const Point& point) const {
    const LibcryptoScope scope;
    Point sum = NewPoint();
    // A null factor leaves its term out. `Verify` supplies both, but its numbers are public.
    Checked(EC_POINT_mul(group_.get(), sum.get(), baseFactor.get(), point.get(), factor.get(), nullptr));
    return sum;
  }

  // Must stay declared before `group_`, whose initialiser reads it.
  BigNumber prime_;
  Group group_;
};

}  // namespace

std::unique_ptr<CurveArithmetic> MakeGenericCurve(const CurveEquation& equation) {
  return std::make_unique<GenericCurve>(equation);
}

}  // namespace csp

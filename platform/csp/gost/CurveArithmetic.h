#pragma once

#include "platform/csp/gost/BigNumber.h"
#include "platform/csp/gost/GostKey.h"

namespace csp {

/// The arithmetic of one curve, as a library supplies it. Immutable.
///
/// Every number is 32 bytes, least significant first. Except for `Contains`, the operations check nothing:
/// points must be on the curve, and numbers must satisfy `IsScalar`.
class CurveArithmetic {
 public:
  using Number = std::array<uint8_t, kGostScalarSize>;
  struct Signature {
    Number r;
    Number s;
  };

  virtual ~CurveArithmetic() = default;

  /// Whether `number` lies above 0 and below the order of the base point.
  bool IsScalar(ByteView number) const;
  SecretBytes RandomScalar() const;

  /// The number e that is signed for a digest (RFC 5832 6.1, step 2).
  Number DigestToScalar(ByteView digest) const;

  virtual bool Contains(const GostPoint& point) const = 0;
  virtual GostPoint MultiplyBase(ByteView scalar) const = 0;
  virtual GostPoint Multiply(ByteView scalar, const GostPoint& point) const = 0;

  /// `nonce` is a fresh `RandomScalar`. A result whose r or s is zero must be discarded.
  virtual Signature Sign(ByteView privateKey, ByteView nonce, const Number& e) const = 0;
  virtual bool Verify(const GostPoint& publicKey, const Number& e, const Signature& signature) const = 0;

 protected:
  explicit CurveArithmetic(const char* orderInHex) : order_(NumberFromHex(orderInHex)) {}

  const BIGNUM* Order() const { return order_.get(); }

 private:
  BigNumber order_;
};

/// Parameter sets that name one curve give the same object.
const CurveArithmetic& ArithmeticOf(GostCurve curve);

}  // namespace csp

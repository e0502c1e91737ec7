#include "platform/csp/gost/CurveArithmetic.h"

namespace csp {

bool CurveArithmetic::IsScalar(ByteView number) const {
  if (number.size() != kGostScalarSize) return false;
  const BigNumber value = NumberFromBytes(number);
  return !BN_is_zero(value.get()) && BN_cmp(value.get(), Order()) < 0;
}

SecretBytes CurveArithmetic::RandomScalar() const {
  // Every order is above 2^255, so at least one draw in two is accepted.
  SecretBytes scalar(kGostScalarSize);
  do {
    FillRandom(scalar);
  } while (!IsScalar(scalar));
  return scalar;
}

CurveArithmetic::Number CurveArithmetic::DigestToScalar(ByteView digest) const {
  // With e = 0 the nonce would drop out of s, and the signature would give the private key away.
  const BigNumber e = NewNumber();
  Checked(BN_nnmod(e.get(), NumberFromBytes(digest).get(), Order(), NewScratch().get()));
  if (BN_is_zero(e.get())) Checked(BN_one(e.get()));
  Number bytes;
  StoreNumber(e, bytes);
  return bytes;
}

}  // namespace csp

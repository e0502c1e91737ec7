/*
 * Signs, verifies and agrees keys on top of the CurveArithmetic that belongs to a key's curve.
 * Lengths and ranges are checked here, before bytes reach the arithmetic, which works on numbers
 * with the least significant byte first. Signatures travel in the opposite byte order, so they
 * pass through EncodeSignature and DecodeSignature at the boundary. Public keys come either from
 * FromPoint, which tests the point, or from a multiplication of the base point.
 */
#include "platform/csp/gost/GostKey.h"

#include "crypto/primitives/GostHash.h"
#include "platform/csp/gost/CurveArithmetic.h"

namespace csp {
namespace {

using Signature = CurveArithmetic::Signature;

// Both halves must be above 0 and below the order. Verify applies this to foreign signatures
// before any curve work, and Sign uses it to throw away an unusable result.
bool InRange(const CurveArithmetic& arithmetic, const Signature& signature) {
  return arithmetic.IsScalar(signature.r) && arithmetic.IsScalar(signature.s);
}

// RFC 4491 2.2.2.
Bytes EncodeSignature(const Signature& signature) {
  Bytes encoded = Reversed(signature.s);
  Append(encoded, Reversed(signature.r));
  return encoded;
}

// Expects exactly 64 bytes, which Verify has checked. Byte 0 of the input is the top byte of s and
// lands in s[31]; byte 32 is the top byte of r and lands in r[31].
Signature DecodeSignature(ByteView encoded) {
  Signature signature;
  std::ranges::reverse_copy(encoded.first(kGostScalarSize), signature.s.begin());
  std::ranges::reverse_copy(encoded.last(kGostScalarSize), signature.r.begin());
  return signature;
}

}  // namespace

std::optional<GostPublicKey> GostPublicKey::FromPoint(GostCurve curve, ByteView point) {
  // Has to come before the copy, which would otherwise write past the fixed array or leave part of
  // it unset.
  if (point.size() != kGostPointSize) return std::nullopt;
  GostPoint copy;
  std::ranges::copy(point, copy.begin());
  // The curves have prime order, so a point on one is in the base point's group.
  if (!ArithmeticOf(curve).Contains(copy)) return std::nullopt;
  return GostPublicKey(curve, copy);
}

bool GostPublicKey::Verify(ByteView digest, ByteView signature) const {
  if (digest.size() != kGostDigestSize || signature.size() != kGostSignatureSize) return false;
  const CurveArithmetic& arithmetic = ArithmeticOf(curve_);
  const Signature decoded = DecodeSignature(signature);
  return InRange(arithmetic, decoded) &&
         arithmetic.Verify(point_, arithmetic.DigestToScalar(digest), decoded);
}

GostPrivateKey GostPrivateKey::Generate(GostCurve curve) {
  return {curve, ArithmeticOf(curve).RandomScalar()};
}

std::optional<GostPrivateKey> GostPrivateKey::FromScalar(GostCurve curve, ByteView scalar) {
  if (!ArithmeticOf(curve).IsScalar(scalar)) return std::nullopt;
  return GostPrivateKey(curve, {scalar.begin(), scalar.end()});
}

GostPublicKey GostPrivateKey::PublicKey() const {
  return {curve_, ArithmeticOf(curve_).MultiplyBase(scalar_)};
}

std::optional<Bytes> GostPrivateKey::Sign(ByteView digest) const {
  if (digest.size() != kGostDigestSize) return std::nullopt;
  const CurveArithmetic& arithmetic = ArithmeticOf(curve_);
  const auto e = arithmetic.DigestToScalar(digest);
  Signature signature;
  // A nonce can, very rarely, give r = 0 or s = 0, which no verifier accepts. Each round draws a
  // new nonce; using one nonce for two different digests would reveal the private key.
  do {
    signature = arithmetic.Sign(scalar_, arithmetic.RandomScalar(), e);
  } while (!InRange(arithmetic, signature));
  return EncodeSignature(signature);
}

std::optional<SecretBytes> GostPrivateKey::AgreeKey(const GostPublicKey& peer, ByteView ukm) const {
  if (!SameCurve(curve_, peer.Curve()) || ukm.size() != kGostUkmSize) return std::nullopt;
  const CurveArithmetic& arithmetic = ArithmeticOf(curve_);
  // The 8 bytes fill the low end of a zeroed number, so a ukm of 02 00 00 00 00 00 00 00 is the
  // factor 2. Any such value lies far below the order, which leaves zero as the one that IsScalar
  // turns away.
  CurveArithmetic::Number ukmFactor{};
  std::ranges::copy(ukm, ukmFactor.begin());
  if (!arithmetic.IsScalar(ukmFactor)) return std::nullopt;

  // Two multiplications, so that the private key meets no arithmetic but the one that is made for secrets.
  GostPoint shared = arithmetic.Multiply(scalar_, arithmetic.Multiply(ukmFactor, peer.Point()));
  GostDigest digest = GostHashOf(shared);
  SecretBytes key(digest.begin(), digest.end());
  Wipe(shared.data(), shared.size());
  Wipe(digest.data(), digest.size());
  return key;
}

}  // namespace csp

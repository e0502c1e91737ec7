// GOST R 34.10-2001 keys (RFC 5832). Both classes are immutable values that threads may share.
// A failure of the random generator or of memory raises; bad input never does.
#pragma once

#include <array>
#include <optional>

#include "base/Bytes.h"
#include "base/Secret.h"
#include "platform/csp/gost/GostCurve.h"

namespace csp {

inline constexpr size_t kGostScalarSize = 32;
inline constexpr size_t kGostPointSize = 64;
inline constexpr size_t kGostSignatureSize = 64;
inline constexpr size_t kGostUkmSize = 8;

/// x, then y, each least significant byte first: the form of certificates (RFC 4491 2.3.2) and of PKCS#11.
using GostPoint = std::array<uint8_t, kGostPointSize>;

/// A point that is known to lie on its curve.
class GostPublicKey {
 public:
  /// Nothing unless `point` is a `GostPoint` on the curve.
  static std::optional<GostPublicKey> FromPoint(GostCurve curve, ByteView point);

  GostCurve Curve() const { return curve_; }
  const GostPoint& Point() const { return point_; }

  /// Both arguments as for `GostPrivateKey::Sign`; other lengths do not verify.
  bool Verify(ByteView digest, ByteView signature) const;

 private:
  friend class GostPrivateKey;
  GostPublicKey(GostCurve curve, const GostPoint& point) : curve_(curve), point_(point) {}

  GostCurve curve_;
  GostPoint point_;
};

class GostPrivateKey {
 public:
  static GostPrivateKey Generate(GostCurve curve);

  /// Nothing unless `scalar` is 32 bytes, least significant first, above 0 and below the curve's order.
  static std::optional<GostPrivateKey> FromScalar(GostCurve curve, ByteView scalar);

  GostCurve Curve() const { return curve_; }
  ByteView Scalar() const { return scalar_; }

  /// Computed on each call.
  GostPublicKey PublicKey() const;

  /// `digest` is the 32 bytes that the hash function gives; nothing for another length. The signature is s,
  /// then r, each most significant byte first: the form of CMS, X.509 and PKCS#11.
  std::optional<Bytes> Sign(ByteView digest) const;

  /// VKO GOST R 34.10-2001 (RFC 4357 5.2): the 32-byte key that both sides arrive at. Nothing when the
  /// peer is on another curve, or when `ukm` is not 8 bytes or is zero.
  std::optional<SecretBytes> AgreeKey(const GostPublicKey& peer, ByteView ukm) const;

 private:
  GostPrivateKey(GostCurve curve, SecretBytes scalar) : curve_(curve), scalar_(std::move(scalar)) {}

  GostCurve curve_;
  SecretBytes scalar_;
};

}  // namespace csp

/*
 * Implements CurveArithmetic for one curve with Nettle's elliptic curve functions. Byte strings
 * are turned into limbs on the way in and back into bytes on the way out, both with the least
 * significant part first. Nettle's point and scalar structures are thin views of Limbs vectors,
 * which own the memory and wipe it. The object holds no state of its own beyond what the base
 * class takes from the order.
 */
#include "platform/csp/gost/NettleCurve.h"

#include <nettle/ecc-curve.h>
#include <nettle/ecc.h>
#include <nettle/gostdsa.h>

#include "crypto/primitives/LittleEndian.h"

namespace csp {
namespace {

constexpr char kOrder[] = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF6C611070995AD10045841B09B761B893";
// With 8-byte limbs this is 32 / 8 = 4, so a point takes 8 limbs: x in 0 to 3, y in 4 to 7.
constexpr mp_size_t kLimbCount = kGostScalarSize / sizeof(mp_limb_t);

/// Nettle frees without wiping, so whatever may be secret lies in memory of ours.
using Limbs = std::vector<mp_limb_t, WipingAllocator<mp_limb_t>>;

const ecc_curve* Curve() {
  return nettle_get_gost_gc256b();
}

// The length must be a multiple of the limb size, since a remainder would be dropped. Loading limb
// by limb gives the right numbers whatever the host's byte order.
Limbs ToLimbs(ByteView bytes) {
  Limbs limbs(bytes.size() / sizeof(mp_limb_t));
  for (size_t i = 0; i < limbs.size(); ++i)
    limbs[i] = LoadLittleEndian<mp_limb_t>(&bytes[i * sizeof(mp_limb_t)]);
  return limbs;
}

// Array must have room for all the limbs: 32 bytes for a number, 64 for a point.
template <class Array>
Array FromLimbs(const Limbs& limbs) {
  Array bytes{};
  for (size_t i = 0; i < limbs.size(); ++i) StoreLittleEndian(limbs[i], &bytes[i * sizeof(mp_limb_t)]);
  return bytes;
}

/// An `ecc_point` is the limbs of x, then those of y.
ecc_point AsPoint(Limbs& limbs) {
  // Borrows the limbs: the vector must outlive the result and must not be resized meanwhile. The
  // structure is not to be passed to ecc_point_clear, which would free memory that the vector
  // owns.
  return {Curve(), limbs.data()};
}

ecc_scalar AsScalar(Limbs& limbs) {
  return {Curve(), limbs.data()};
}

class NettleCurve final : public CurveArithmetic {
 public:
  NettleCurve() : CurveArithmetic(kOrder) {}

  bool Contains(const GostPoint& point) const override {
    const Limbs given = ToLimbs(point);
    Limbs accepted(given.size());
    ecc_point target = AsPoint(accepted);
    mpz_t x;
    mpz_t y;
    // ecc_point_set does the test itself: it returns 0 when a coordinate is not below p or the
    // equation does not hold. The mpz_t values are read-only views of the given limbs, so they
    // need no clearing. The accepted copy is discarded.
    return ecc_point_set(&target, mpz_roinit_n(x, given.data(), kLimbCount),
                         mpz_roinit_n(y, &given[kLimbCount], kLimbCount)) != 0;
  }

  GostPoint MultiplyBase(ByteView scalar) const override { return Product(scalar, ecc_point_mul_g); }

  GostPoint Multiply(ByteView scalar, const GostPoint& point) const override {
    Limbs limbs = ToLimbs(point);
    const ecc_point multiplicand = AsPoint(limbs);
    return Product(scalar, [&](ecc_point* product, const ecc_scalar* factor) {
      ecc_point_mul(product, factor, &multiplicand);
    });
  }

  Signature Sign(ByteView privateKey, ByteView nonce, const Number& e) const override {
    Limbs r(kLimbCount);
    Limbs s(kLimbCount);
    Limbs scratch(ecc_gostdsa_sign_itch(Curve()));
    // The temporary limbs of the key and the nonce live until the end of this call and are then
    // wiped. The scratch space sees secrets too, which is why it is a Limbs vector. The results
    // are not range-checked here; the caller does that.
    ecc_gostdsa_sign(Curve(), ToLimbs(privateKey).data(), ToLimbs(nonce).data(), e.size(), e.data(), r.data(),
                     s.data(), scratch.data());
    return {FromLimbs<Number>(r), FromLimbs<Number>(s)};
  }

  bool Verify(const GostPoint& publicKey, const Number& e, const Signature& signature) const override {
    Limbs scratch(ecc_gostdsa_verify_itch(Curve()));
    return ecc_gostdsa_verify(Curve(), ToLimbs(publicKey).data(), e.size(), e.data(),
                              ToLimbs(signature.r).data(), ToLimbs(signature.s).data(), scratch.data()) != 0;
  }

 private:
  // Shared by both multiplications, which differ in the Nettle function they pass. The scalar is
  // expected to be above 0 and below the order, so that the product is a point with coordinates.
  template <class Multiplication>
  static GostPoint Product(ByteView scalar, Multiplication multiply) {
    Limbs factorLimbs = ToLimbs(scalar);
    Limbs productLimbs(2 * kLimbCount);
    const ecc_scalar factor = AsScalar(factorLimbs);
    ecc_point product = AsPoint(productLimbs);
    multiply(&product, &factor);
    return FromLimbs<GostPoint>(productLimbs);
  }
};

}  // namespace

std::unique_ptr<CurveArithmetic> MakeNettleCurve() {
  return std::make_unique<NettleCurve>();
}

}  // namespace csp

/*
 * Fits GOST keys to the provider's key interfaces: a verifying key taken from certificate data,
 * and a private key that can be generated, saved, loaded and used to sign. Checks on points and
 * scalars stay in GostPublicKey and GostPrivateKey, whose empty results become null pointers here.
 * Signing and verifying accept CALG_GOST_HASH and no other hash.
 */
#include "platform/csp/keys/GostProviderKey.h"

#include "base/Oids.h"
#include "platform/csp/api/Algorithms.h"
#include "platform/csp/gost/GostKeyInfo.h"
#include "platform/csp/keys/PublicKeyInfo.h"
#include "platform/csp/storage/Fields.h"

namespace csp {

std::optional<GostPublicKey> ImportGostPublicKey(const CERT_PUBLIC_KEY_INFO& info) {
  if (!IsKeyOf(info, oid::kGostR3410)) return std::nullopt;
  // Encoding the structure again lets one decoder do the work for both forms of input.
  return DecodeGostPublicKeyInfo(EncodePublicKeyInfo(info));
}

PublicKeyPtr GostVerifyingKey::Import(const CERT_PUBLIC_KEY_INFO& info) {
  const auto key = ImportGostPublicKey(info);
  return key ? std::make_shared<GostVerifyingKey>(*key) : nullptr;
}

bool GostVerifyingKey::Verify(ALG_ID hash, ByteView digest, ByteView signature) const {
  return hash == CALG_GOST_HASH && key_.Verify(digest, signature);
}

PrivateKeyPtr GostContainerKey::Generate(uint32_t keySpec, uint32_t bits) {
  if (bits != 0 && bits != kGostKeyBits && bits != 8 * kGostScalarSize) return nullptr;
  // Both names stand for the same curve, so the choice affects the identifier that is saved and
  // published, not the arithmetic.
  const GostCurve curve = keySpec == AT_KEYEXCHANGE ? GostCurve::XchA : GostCurve::A;
  return std::make_shared<GostContainerKey>(GostPrivateKey::Generate(curve));
}

PrivateKeyPtr GostContainerKey::Load(ByteView saved) {
  const auto fields = SplitFields<2>(saved);
  if (!fields) return nullptr;
  const auto& [curveOid, scalar] = *fields;
  const auto curve = GostCurveByOid(AsText(curveOid));
  // Stored bytes are not taken on faith: an unknown curve or a scalar out of range gives null.
  auto key = curve ? GostPrivateKey::FromScalar(*curve, scalar) : std::nullopt;
  return key ? std::make_shared<GostContainerKey>(std::move(*key)) : nullptr;
}

SecretBytes GostContainerKey::Save() const {
  // The order, curve identifier and then scalar, is the one that Load unpacks.
  return JoinFields({AsBytes(GostCurveOid(key_.Curve())), key_.Scalar()});
}

std::optional<Bytes> GostContainerKey::Sign(ALG_ID hash, ByteView digest) const {
  return hash == CALG_GOST_HASH ? key_.Sign(digest) : std::nullopt;
}

Bytes GostContainerKey::EncodePublicKey() const {
  return EncodeGostPublicKeyInfo(key_.PublicKey());
}

}  // namespace csp

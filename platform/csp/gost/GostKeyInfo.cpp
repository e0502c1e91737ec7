/*
 * Translates between DER and GostPublicKey: the ASN.1 helpers take the structure apart or build
 * it, while the curve table and FromPoint decide whether the contents make a key.
 */
#include "platform/csp/gost/GostKeyInfo.h"

#include "asn1/GostKeyFormat.h"

namespace csp {

std::optional<GostPublicKey> DecodeGostPublicKeyInfo(ByteView der) {
  const auto keyInfo = TryDecode<SubjectPublicKeyInfo>(der);
  if (!keyInfo) return std::nullopt;
  const auto curve = GostCurveByOid(GostCurveOidOf(keyInfo->algorithm));
  const auto point = GostPointOf(*keyInfo);
  if (!curve || !point) return std::nullopt;
  return GostPublicKey::FromPoint(*curve, *point);
}

Bytes EncodeGostPublicKeyInfo(const GostPublicKey& key) {
  // The dereferences rest on the key holding a curve from the table and a point of 64 bytes.
  return TryEncode(*MakeGostKeyInfo(*MakeGostKeyAlgorithm(GostCurveOid(key.Curve())), key.Point()));
}

}  // namespace csp

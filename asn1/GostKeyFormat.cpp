/*
 * Reads and builds the algorithm and key bits of a GOST public key. The parameters are a list of
 * identifiers with the curve's first, and the point is an OCTET STRING wrapped inside the BIT
 * STRING. The readers answer malformed input with an empty result, while the makers raise.
 */
#include "asn1/GostKeyFormat.h"

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/ber/Tlv.h"
#include "base/Oids.h"

namespace {

constexpr size_t kPointSize = 64;

}  // namespace

std::string GostCurveOidOf(const AlgorithmIdentifier& keyAlgorithm) {
  if (!IsOid(keyAlgorithm.algorithm, oid::kGostR3410)) return {};
  const auto parameters = TryDecode<GostAlgParam>(ParametersOf(keyAlgorithm));
  // Absent or undecodable parameters leave a null list, which Items treats as having no elements.
  const auto sets = Items(parameters.get());
  return sets.empty() ? std::string() : OidText(sets.front());
}

AsnObject<AlgorithmIdentifier> MakeGostKeyAlgorithm(std::string_view curveOid) {
  const auto sets = AsnObject<GostAlgParam>::Create();
  // The curve has to be appended first, since GostCurveOidOf reads the front element.
  SetOid(AppendNew(*sets), curveOid);
  SetOid(AppendNew(*sets), oid::kGostHashSet);
  return MakeAlgorithm(oid::kGostR3410, TryEncode(*sets));
}

std::optional<Bytes> GostPointOf(const SubjectPublicKeyInfo& keyInfo) {
  const auto point = ber::ReadElement(BytesOf(keyInfo.subjectPublicKey));
  if (!point || point->tag != ber::kOctetString || point->content.size() != kPointSize) return std::nullopt;
  return ToBytes(point->content);
}

AsnObject<SubjectPublicKeyInfo> MakeGostKeyInfo(const AlgorithmIdentifier& keyAlgorithm, ByteView point) {
  auto keyInfo = AsnObject<SubjectPublicKeyInfo>::Create();
  CopyInto(keyInfo->algorithm, keyAlgorithm);
  SetBytes(keyInfo->subjectPublicKey, ber::WriteElement(ber::kOctetString, point));
  return keyInfo;
}

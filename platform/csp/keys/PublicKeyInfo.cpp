/*
 * Splits a DER SubjectPublicKeyInfo into its algorithm and key bits, and builds one from a
 * CERT_PUBLIC_KEY_INFO. ParsePublicKeyInfo reads the outer SEQUENCE and passes its two members to
 * ParseAlgorithm and ParseBits; if either fails, so does the whole parse. The OID is turned into
 * text of its own, while parameters and bits stay views, so the DER must outlive them.
 */
#include "platform/csp/keys/PublicKeyInfo.h"

#include "asn1/ObjectIdentifier.h"

namespace csp {
namespace {

constexpr uint8_t kMaxUnusedBits = 7;

}  // namespace

std::optional<AlgorithmParts> ParseAlgorithm(ByteView der) {
  const auto members = ReadSequence(der, {ber::kOid});
  if (members.empty()) return std::nullopt;
  // The parameters keep their tag and length, so EncodePublicKeyInfo can write them back
  // unchanged.
  return AlgorithmParts{OidText(members[0].content), members.size() > 1 ? members[1].encoding : ByteView()};
}

std::optional<CRYPT_BIT_BLOB> ParseBits(ByteView content) {
  // The first content octet counts the unused bits of the last one: 00 04 41 gives two octets with
  // 0 unused bits, while 08 04 is refused.
  if (content.empty() || content.front() > kMaxUnusedBits) return std::nullopt;
  return CRYPT_BIT_BLOB{content.subspan(1), content.front()};
}

std::optional<PublicKeyParts> ParsePublicKeyInfo(ByteView der) {
  const auto members = ReadSequence(der, {ber::kSequence, ber::kBitString});
  if (members.size() != 2) return std::nullopt;
  auto algorithm = ParseAlgorithm(members[0].encoding);
  const auto bits = ParseBits(members[1].content);
  if (!algorithm || !bits) return std::nullopt;
  return PublicKeyParts{std::move(*algorithm), *bits};
}

Bytes EncodePublicKeyInfo(const CERT_PUBLIC_KEY_INFO& info) {
  const Bytes oid = ber::WriteElement(ber::kOid, OidContent(info.Algorithm.pszObjId));
  const uint8_t unusedBits[] = {static_cast<uint8_t>(info.PublicKey.cUnusedBits)};
  return ber::WriteElement(ber::kSequence,
                           {ber::WriteElement(ber::kSequence, {oid, info.Algorithm.Parameters}),
                            ber::WriteElement(ber::kBitString, {unusedBits, info.PublicKey.bytes})});
}

bool IsKeyOf(const CERT_PUBLIC_KEY_INFO& info, std::string_view algorithmOid) {
  return info.Algorithm.pszObjId && info.Algorithm.pszObjId == algorithmOid &&
         info.PublicKey.cUnusedBits == 0;
}

}  // namespace csp

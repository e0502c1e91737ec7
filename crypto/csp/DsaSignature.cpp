/*
 * Turns a DSA signature from either of two encodings into the 40 bytes that the provider takes.
 * getDSASignData tries the DER pair first, then falls back to two raw halves. On both paths a
 * number has at most 20 bytes when it reaches ProviderForm, which relies on that to stay within
 * its buffer.
 */
#include "crypto/csp/DsaSignature.h"

#include <optional>

#include "asn1/AsnValues.h"
#include "asn1/ber/Tlv.h"
#include "base/Oids.h"

namespace {

constexpr size_t kNumberSize = 20;
constexpr uint8_t kSignBit = 0x80;

/// The magnitude of r or s. Exactly 20 octets count as unsigned, since some signers write every number so.
std::optional<ByteView> ReadNumber(ByteView octets) {
  if (octets.empty()) return std::nullopt;
  if (octets.size() == kNumberSize) return octets;
  // Any other length must be a non-negative integer in minimal form: 21 octets starting 00 80 pass
  // and lose the zero below, while 00 7F is refused.
  if ((octets.front() & kSignBit) != 0 || MinimalInteger(octets).size() != octets.size()) return std::nullopt;
  if (octets.front() == 0) octets = octets.subspan(1);
  return octets.size() <= kNumberSize ? std::optional(octets) : std::nullopt;
}

Bytes ProviderForm(ByteView r, ByteView s) {
  Bytes value(2 * kNumberSize);
  // Reversing puts the lowest byte first, so a short number is padded at its high end: 01 02
  // becomes 02 01 and 18 zero bytes.
  std::ranges::reverse_copy(r, value.begin());
  std::ranges::reverse_copy(s, value.begin() + kNumberSize);
  return value;
}

/// Dss-Sig-Value (RFC 3279 2.2.2), with nothing before, between or behind the two numbers.
std::optional<Bytes> ASN2DSASig(ByteView der) {
  const auto numbers = ber::Children(der);
  if (numbers.size() != 2) return std::nullopt;
  // Rebuilding the sequence and comparing it with the input rules out wrong tags, overlong length
  // fields and trailing bytes in one test.
  const Bytes strict =
      ber::WriteElement(ber::kSequence, {ber::WriteElement(ber::kInteger, numbers[0].content),
                                         ber::WriteElement(ber::kInteger, numbers[1].content)});
  const auto r = ReadNumber(numbers[0].content);
  const auto s = ReadNumber(numbers[1].content);
  if (!SameBytes(strict, der) || !r || !s) return std::nullopt;
  return ProviderForm(*r, *s);
}

}  // namespace

bool isDSA(std::string_view algorithm) {
  return algorithm == oid::kDsa || algorithm == oid::kSha1WithDsa;
}

Bytes getDSASignData(ByteView signature) {
  if (auto value = ASN2DSASig(signature)) return std::move(*value);
  if (signature.size() != 2 * kNumberSize) return {};
  return ProviderForm(signature.first(kNumberSize), signature.last(kNumberSize));
}

/*
 * Wraps ASN.1 encoding and decoding so that a failure leaves an error code behind and an empty or
 * null result, and adds helpers for identifiers, hex text and length octets. DecodeOrFail and
 * EncodeOrFail build on GetDecode and GetEncode and turn that empty result into a raise.
 */
#include "certdata/Der.h"

#include <algorithm>

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "runtime/CallerMemory.h"

namespace {

// RFC 3279 2.2.1 and 2.3.1, RFC 4055 section 5: their parameters are NULL, not absent.
constexpr std::string_view kRsaAlgorithms[] = {oid::kRsa,           oid::kMd2WithRsa,   oid::kMd4WithRsa,
                                               oid::kMd5WithRsa,    oid::kSha1WithRsa,  oid::kSha256WithRsa,
                                               oid::kSha384WithRsa, oid::kSha512WithRsa};

}  // namespace

// A null value gives empty bytes and records nothing; EncodeFailed is recorded only for a value
// that was there but did not encode.
Bytes Common::GetEncode(AsnType& type, const void* value) {
  if (!value) return {};
  Bytes der = EncodeValue(type, value);
  if (der.empty()) RecordError(Error::EncodeFailed);
  return der;
}

void* Common::GetDecode(AsnType& type, ByteView ber) {
  void* value = DecodeValue(type, ber);
  if (!value) RecordError(Error::DecodeFailed);
  return value;
}

bool Common::SetObjectIdentifier(OBJECT_IDENTIFIER_t& oid, std::string_view dotted) {
  if (TrySetOid(oid, dotted)) return true;
  RecordError(Error::BadObjectIdentifier);
  return false;
}

// For an algorithm outside the RSA list the parameters are not touched, so absent ones stay
// absent.
bool Common::SetAlgorithmIdentifier(AlgorithmIdentifier& algorithm, std::string_view dotted) {
  if (!SetObjectIdentifier(algorithm.algorithm, dotted)) return false;
  if (std::ranges::count(kRsaAlgorithms, dotted) != 0)
    SetBytes(Ensure(algorithm.parameters), ber::kNullElement);
  return true;
}

char* Common::GetOIDByByObjectIdentifier(const OBJECT_IDENTIFIER_t& oid) {
  return CopyText(OidText(oid));
}

std::string Common::GetOIDByByObjectIdentifierS(const OBJECT_IDENTIFIER_t& oid) {
  return OidText(oid);
}

std::string Common::ByteToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const uint8_t byte : bytes) {
    // High half first: 0xAF is 175, 175 / 16 = 10 gives 'A', and 175 % 16 = 15 gives 'F'.
    text += kDigits[byte / kDigits.size()];
    text += kDigits[byte % kDigits.size()];
  }
  return text;
}

Bytes Common::compileRSAPublicKey(ByteView modulus, ByteView exponent) {
  const auto key = AsnObject<RSAPublicKey>::Create();
  SetMagnitude(key->modulus, modulus);
  SetBytes(key->publicExponent, exponent);
  return GetEncode(*key);
}

// Takes the first length octet of a BER element. 0x82 sets isLong and returns 2, the number of
// length octets that follow; 0x05 clears it and returns 1. 0x80 and anything above 0x84 also give
// 1 with isLong false, so the result alone does not tell them from a short length.
int32_t Common::GetOctetLenLen(uint8_t first, bool& isLong) {
  constexpr int32_t kLongForm = 0x80;
  constexpr int32_t kMostOctets = 4;
  isLong = first > kLongForm && first <= kLongForm + kMostOctets;
  return isLong ? first - kLongForm : 1;
}

// Output callback for the encoder; `cursor` points to the span of room still free. Each chunk is
// copied to its front and the span shrinks past it, so successive chunks land one after another. A
// chunk that does not fit is not copied at all, and -1 reports the failure.
int Common::encode_to_buffer_cb(const void* chunk, size_t size, void* cursor) {
  auto& room = *static_cast<std::span<uint8_t>*>(cursor);
  if (size > room.size()) return -1;
  std::copy_n(static_cast<const uint8_t*>(chunk), size, room.begin());
  room = room.subspan(size);
  return 0;
}

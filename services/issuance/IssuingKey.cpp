/*
 * Opens the private key that belongs to a public key and wraps encoded content into a signed
 * SEQUENCE with that key's algorithm and signature.
 */
#include "services/issuance/IssuingKey.h"

#include "asn1/ber/Tlv.h"
#include "crypto/facade/SignedBytes.h"

IssuingKey::IssuingKey(const SubjectPublicKeyInfo& key, const wchar_t* pin)
    : key_(Common::SignInit(key, pin)) {
  Require(key_);
  Require(!key_->algsInfo.signatureAlgOid.empty(), Error::CombinedAlgorithmUndefined);
  Require(Common::SetAlgorithmIdentifier(*algorithm_, key_->algsInfo.signatureAlgOid));
}

// Must be called before Sign, which writes the algorithm as it then stands.
void IssuingKey::OmitAlgorithmParameters() {
  ResetMember(algorithm_->parameters);
}

Bytes IssuingKey::SignEncoded(ByteView content) const {
  // A BIT STRING begins with its count of unused bits, zero for whole octets.
  constexpr uint8_t kNoUnusedBits[] = {0};
  const auto signature = SignBytes(*key_, content);
  Require(signature);
  return ber::WriteElement(ber::kSequence,
                           {content, EncodeOrFail(*algorithm_, Error::OperationResultUnavailable),
                            ber::WriteElement(ber::kBitString, {kNoUnusedBits, *signature})});
}

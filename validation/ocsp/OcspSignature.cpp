/*
 * Writes and reads the closing fields of signed OCSP structures at the level of encoded elements.
 */
#include "validation/ocsp/OcspSignature.h"

#include "certdata/Der.h"

Bytes WriteSignatureFields(const AlgorithmIdentifier& algorithm, ByteView signature,
                           const ParsedCert& signer) {
  constexpr uint8_t kNoUnusedBits[] = {0};
  Bytes fields = EncodeOrFail(algorithm);
  // The content of a BIT STRING begins with its count of unused bits, so 256 signature bytes make
  // 257 content bytes.
  Append(fields, ber::WriteElement(ber::kBitString, {kNoUnusedBits, signature}));
  Append(fields, ber::WriteElement(ber::Context(0), ber::WriteElement(ber::kSequence, signer.Der())));
  return fields;
}

CertPtr FirstCarriedCert(ByteView structure) {
  const auto fields = ber::Children(structure);
  // The certs field is optional and last; without it the last element is the signature, which has
  // another tag.
  if (fields.empty() || fields.back().tag != ber::Context(0)) return nullptr;
  const auto certs = ber::Children(fields.back().content);
  return certs.empty() ? nullptr : ParsedCert::Parse(certs.front().encoding);
}

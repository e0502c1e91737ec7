/*
 * Converts between the plain structs of the header and the ASN.1 records for GOST key transport
 * and content encryption. Encoding and decoding hold the key transport to the same sizes, and
 * results are copied out of the decoded records, which do not outlive the call.
 */
#include "asn1/cms/GostEnvelopeFormat.h"

#include <stdexcept>

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/GostKeyFormat.h"
#include "base/Oids.h"

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kMacSize = 4;
constexpr size_t kUkmSize = 8;
constexpr size_t kIvSize = 8;

std::optional<Bytes> WrappedKeyOf(const Gost28147_89_EncryptedKey& key) {
  // Fixed sizes let the joined value be split again without a length: bytes 0 to 31 are the
  // encrypted key, 32 to 35 its MAC.
  if (key.maskKey || key.encryptedKey.size != kKeySize || key.macKey.size != kMacSize) return std::nullopt;
  Bytes wrapped = ToBytes(BytesOf(key.encryptedKey));
  Append(wrapped, BytesOf(key.macKey));
  return wrapped;
}

}  // namespace

Bytes EncodeGostKeyTransport(const GostKeyTransport& transport, const AlgorithmIdentifier& keyAlgorithm) {
  const ByteView wrapped = transport.wrappedKey;
  // Built before the checks because GostPointOf reads the point back from it.
  // DecodeGostKeyTransport applies the same function, so a point it would refuse is not written.
  const auto ephemeralKey = MakeGostKeyInfo(keyAlgorithm, transport.ephemeralPoint);
  // Must come before first() and last() below, which require that many bytes to be present.
  if (wrapped.size() != kKeySize + kMacSize || transport.ukm.size() != kUkmSize ||
      !GostPointOf(*ephemeralKey)) {
    throw std::invalid_argument("a member of the key transport has the wrong size");
  }
  const auto record = AsnObject<GostR3410_94_KeyTransport>::Create();
  SetBytes(record->sessionEncryptedKey.encryptedKey, wrapped.first(kKeySize));
  SetBytes(record->sessionEncryptedKey.macKey, wrapped.last(kMacSize));
  auto& parameters = Ensure(record->transportParameters);
  SetOid(parameters.encryptionParamSet, transport.encryptionParamSet);
  CopyInto(parameters.ephemeralPublicKey, *ephemeralKey);
  SetBytes(parameters.ukm, transport.ukm);
  return TryEncode(*record);
}

std::optional<GostKeyTransport> DecodeGostKeyTransport(ByteView encryptedKey) {
  const auto record = TryDecode<GostR3410_94_KeyTransport>(encryptedKey);
  // The transport parameters and the ephemeral key inside them are optional in the record, hence
  // pointers that may be null even after a successful decoding.
  const auto* parameters = record ? record->transportParameters : nullptr;
  if (!parameters || !parameters->ephemeralPublicKey || parameters->ukm.size != kUkmSize) return std::nullopt;
  const auto wrapped = WrappedKeyOf(record->sessionEncryptedKey);
  const auto point = GostPointOf(*parameters->ephemeralPublicKey);
  if (!wrapped || !point) return std::nullopt;
  return GostKeyTransport{*wrapped, OidText(parameters->encryptionParamSet), *point,
                          ToBytes(BytesOf(parameters->ukm))};
}

AsnObject<AlgorithmIdentifier> MakeGostContentAlgorithm(const GostContentParameters& parameters) {
  const auto record = AsnObject<EncryptionAlgorithmParameters>::Create();
  SetBytes(record->initVector, parameters.iv);
  SetOid(record->algorithm, parameters.encryptionParamSet);
  return MakeAlgorithm(oid::kGost28147, TryEncode(*record));
}

std::optional<GostContentParameters> GostContentParametersOf(const AlgorithmIdentifier& algorithm) {
  // The algorithm decides what its parameters look like, so it is compared before they are
  // decoded.
  if (!IsOid(algorithm.algorithm, oid::kGost28147)) return std::nullopt;
  const auto record = TryDecode<EncryptionAlgorithmParameters>(ParametersOf(algorithm));
  // A well-formed record can still hold an IV of another length, as decoding alone does not
  // enforce the 8 bytes.
  if (!record || record->initVector.size != kIvSize) return std::nullopt;
  return GostContentParameters{ToBytes(BytesOf(record->initVector)), OidText(record->algorithm)};
}

#include "crypto/csp/PublicKeyInfo.h"

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/AsnObject.h"
#include "asn1/ber/Tlv.h"
#include "crypto/CryptoApi.h"
#include "crypto/csp/InstalledProviders.h"
#include "runtime/errors/Failure.h"

ConvertedPublicKey::ConvertedPublicKey(const SubjectPublicKeyInfo& key)
    : oid_(OidText(key.algorithm.algorithm)),
      info_{{oid_.c_str(), ParametersOf(key.algorithm)},
            {BytesOf(key.subjectPublicKey), static_cast<uint32_t>(key.subjectPublicKey.bits_unused)}} {}

std::optional<ExportedPublicKey> ExportedPublicKey::Of(HCRYPTPROV container, uint32_t keySpec,
                                                       Error sizeFailure, Error valueFailure) {
  Error failure = Error::None;
  auto buffer = QueryBytes([&](uint8_t* data, uint32_t* size) {
    failure = data ? valueFailure : sizeFailure;
    return CryptExportPublicKeyInfo(container, keySpec, reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(data), size);
  });
  if (buffer) return ExportedPublicKey(std::move(*buffer));
  RecordError(failure);
  return std::nullopt;
}

bool ExportedPublicKey::HasBitsOf(const SubjectPublicKeyInfo& key) const {
  return SameBytes(Info().PublicKey.bytes, BytesOf(key.subjectPublicKey));
}

const CERT_PUBLIC_KEY_INFO& ExportedPublicKey::Info() const {
  return *reinterpret_cast<const CERT_PUBLIC_KEY_INFO*>(buffer_.data());
}

ConvertedPublicKey API::ConvertPublicKeyInfo(const SubjectPublicKeyInfo& key) {
  return ConvertedPublicKey(key);
}

AsnObject<SubjectPublicKeyInfo> API::ConvertPublicKeyInfo_(const CERT_PUBLIC_KEY_INFO& info) {
  const auto& [algorithm, bits] = info;
  auto key = AsnObject<SubjectPublicKeyInfo>::Create();
  if (!TrySetOid(key->algorithm.algorithm, algorithm.pszObjId)) return {};
  SetBytes(Ensure(key->algorithm.parameters),
           algorithm.Parameters.empty() ? ByteView(ber::kNullElement) : algorithm.Parameters);
  SetBytes(key->subjectPublicKey, bits.bytes);
  key->subjectPublicKey.bits_unused = static_cast<int>(bits.cUnusedBits);
  return key;
}

std::optional<ALG_ID> KeyAlgorithmOf(const SubjectPublicKeyInfo& key) {
  const CRYPT_OID_INFO* entry = FindOidInfo(OidText(key.algorithm.algorithm));
  return entry ? std::optional(entry->Algid) : std::nullopt;
}

#include "pkcs11/keys/Containers.h"

#include <cstring>
#include <set>

#include "pkcs11/keys/PublicKeys.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

using KeyId = uint32_t;

/// The first four bytes of every CKA_ID on the token, in the machine's order; a shorter one is padded.
std::set<KeyId> IdsInUse(HardwareEDS& token) {
  std::set<KeyId> ids;
  for (const CK_OBJECT_HANDLE object : FindObjects(token, {})) {
    Bytes value;
    const CK_RV result = TryReadAttribute(token, object, CKA_ID, value);
    // Not every object has one, and another thread's temporary object may be gone by now.
    if (result == CKR_ATTRIBUTE_TYPE_INVALID || result == CKR_OBJECT_HANDLE_INVALID) continue;
    Check(result, Error::TokenAttributeReadFailed);
    KeyId id = 0;
    value.resize(sizeof id);
    std::memcpy(&id, value.data(), sizeof id);
    ids.insert(id);
  }
  return ids;
}

// Other software may have given another key's certificate the same ID.
std::optional<CK_OBJECT_HANDLE> CertificateWith(HardwareEDS& token, ByteView id, CK_OBJECT_HANDLE publicKey) {
  for (const CK_OBJECT_HANDLE cert : FindObjects(token, {{CKA_CLASS, CKO_CERTIFICATE}, {CKA_ID, id}})) {
    const auto decoded = TryDecode<Certificate>(AttributeOrEmpty(token, cert, CKA_VALUE));
    if (decoded && HoldsKey(token, publicKey, decoded->tbsCertificate.subjectPublicKeyInfo)) return cert;
  }
  return std::nullopt;
}

Template PrivateKeyNamed(std::string_view label) {
  return {{CKA_CLASS, CKO_PRIVATE_KEY}, {CKA_LABEL, AsBytes(label)}};
}

}  // namespace

std::string ContainerLabel(std::wstring_view name) {
  auto label = ToUtf8Exactly(name);
  Require(label, Error::TokenTextConversionFailed);
  return std::move(*label);
}

Template PublicKeyNamed(std::string_view label) {
  return {{CKA_CLASS, CKO_PUBLIC_KEY}, {CKA_LABEL, AsBytes(label)}};
}

Bytes ChooseContainerId(HardwareEDS& token) {
  const std::set<KeyId> taken = IdsInUse(token);
  KeyId id = taken.empty() ? 1 : *taken.rbegin() + 1;
  while (taken.contains(id)) ++id;
  return ToBytes({reinterpret_cast<const uint8_t*>(&id), sizeof id});
}

bool checkKeyContainerName(HardwareEDS& token, std::string_view label) {
  const AutoLogger trace(__func__);
  // A private key alone takes it too: FindContainer would find the new pair ambiguous.
  return FindObjects(token, PublicKeyNamed(label), 1).empty() &&
         FindObjects(token, PrivateKeyNamed(label), 1).empty();
}

std::optional<CK_OBJECT_HANDLE> FindContainer(HardwareEDS& token, std::string_view label) {
  const Handles publicKeys = FindObjects(token, PublicKeyNamed(label));
  const Handles privateKeys = FindObjects(token, PrivateKeyNamed(label));
  // Whichever pair the token lists first could be another's, planted under the name.
  Require(publicKeys.size() <= 1 && privateKeys.size() <= 1, Error::TokenAmbiguousName);
  return publicKeys.empty() ? std::nullopt : std::optional(publicKeys.front());
}

CK_OBJECT_HANDLE ContainerPublicKey(HardwareEDS& token, std::string_view label) {
  const auto publicKey = FindContainer(token, label);
  Require(publicKey.has_value(), Error::TokenPublicKeyNotFound);
  return *publicKey;
}

std::optional<CK_OBJECT_HANDLE> CertificateOf(HardwareEDS& token, std::string_view label) {
  const CK_OBJECT_HANDLE publicKey = ContainerPublicKey(token, label);
  return CertificateWith(token, ReadAttribute(token, publicKey, CKA_ID), publicKey);
}

void deleteKeyContainer(HardwareEDS& token, std::string_view label) {
  const AutoLogger trace(__func__);
  Require(!label.empty());
  const CK_OBJECT_HANDLE publicKey = ContainerPublicKey(token, label);
  const Bytes id = ReadAttribute(token, publicKey, CKA_ID);
  // Other software may have given another private key the same ID, so the label has to match as well.
  const auto privateKey =
      FindFirst(token, {{CKA_CLASS, CKO_PRIVATE_KEY}, {CKA_ID, id}, {CKA_LABEL, AsBytes(label)}},
                Error::TokenPrivateKeyNotFound);
  Handles doomed;
  if (const auto cert = CertificateWith(token, id, publicKey)) doomed.push_back(*cert);
  doomed.insert(doomed.end(), {publicKey, privateKey});
  for (const CK_OBJECT_HANDLE object : doomed) Require(DestroyObject(token, object));
}

}  // namespace pkcs11

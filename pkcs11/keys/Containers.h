// A key container is a public and a private key with one CKA_LABEL, its name in UTF-8, and one CKA_ID. Its
// certificate has that CKA_ID too, and its public key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pkcs11/objects/Objects.h"

namespace pkcs11 {

/// The CKA_LABEL for a caller's container name. Raises with Error::TokenTextConversionFailed for a name that
/// is not text: without the units that UTF-8 cannot carry it would name another container.
std::string ContainerLabel(std::wstring_view name);

/// Finds the public key of a container.
Template PublicKeyNamed(std::string_view label);

/// A four-byte CKA_ID that no visible object carries: as a rule the largest in use, plus one.
Bytes ChooseContainerId(HardwareEDS& token);

/// Whether the name is free: no public key and no private key carries it. Records nothing.
bool checkKeyContainerName(HardwareEDS& token, std::string_view label);

/// The public key of the container, if there is one. Fails with Error::TokenAmbiguousName when more than
/// one public key, or more than one private key, carries the name; private keys show only after a login.
std::optional<CK_OBJECT_HANDLE> FindContainer(HardwareEDS& token, std::string_view label);

/// The same, failing with Error::TokenPublicKeyNotFound when there is none.
CK_OBJECT_HANDLE ContainerPublicKey(HardwareEDS& token, std::string_view label);

/// The certificate with the container's CKA_ID that holds its public key, if there is one.
std::optional<CK_OBJECT_HANDLE> CertificateOf(HardwareEDS& token, std::string_view label);

/// Destroys the certificate, if any, and both keys; nothing unless both keys are found.
void deleteKeyContainer(HardwareEDS& token, std::string_view label);

}  // namespace pkcs11

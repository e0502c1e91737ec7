// SubjectPublicKeyInfo (RFC 5280 4.1.2.7) and its parts, read in place: results point into the input.
#pragma once

#include <optional>
#include <string>

#include "platform/csp/api/Types.h"
#include "platform/csp/keys/DerFields.h"

namespace csp {

struct AlgorithmParts {
  std::string oid;
  ByteView parameters;
};

std::optional<AlgorithmParts> ParseAlgorithm(ByteView der);

/// From a BIT STRING's content.
std::optional<CRYPT_BIT_BLOB> ParseBits(ByteView content);

struct PublicKeyParts {
  AlgorithmParts algorithm;
  CRYPT_BIT_BLOB bits;

  /// Valid while this stays where it is.
  CERT_PUBLIC_KEY_INFO Record() const { return {{algorithm.oid.c_str(), algorithm.parameters}, bits}; }
};

std::optional<PublicKeyParts> ParsePublicKeyInfo(ByteView der);
Bytes EncodePublicKeyInfo(const CERT_PUBLIC_KEY_INFO& info);

/// Whether the key is of this algorithm, and made of whole octets.
bool IsKeyOf(const CERT_PUBLIC_KEY_INFO& info, std::string_view algorithmOid);

}  // namespace csp

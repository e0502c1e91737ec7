// The three providers, as rows of a table.
#pragma once

#include <span>
#include <string_view>

#include "platform/csp/keys/Key.h"

namespace csp {

struct Algorithm {
  ALG_ID id;
  uint32_t defaultBits;
  uint32_t minBits;
  uint32_t maxBits;
  std::string_view name;
  std::string_view longName;
};

/// One type per signature algorithm, because callers sign with a type's first hash and first signature
/// algorithm.
struct Provider {
  std::string_view name;
  uint32_t type;
  std::span<const Algorithm> algorithms;

  /// Each gives null on failure. A provider that only verifies has just the first.
  PublicKeyPtr (*importKey)(const CERT_PUBLIC_KEY_INFO& info);
  PrivateKeyPtr (*generateKey)(uint32_t keySpec, uint32_t bits);
  PrivateKeyPtr (*loadKey)(ByteView saved);

  bool Offers(ALG_ID algorithm) const;
  bool HasContainers() const { return generateKey != nullptr; }
};

/// In the order of enumeration.
std::span<const Provider> Providers();

/// Null when there is none.
const Provider* FindProvider(std::string_view name, uint32_t type);

/// Whether the key verifies a signature over `data`, all given as in a certificate or CRL.
bool VerifySignedData(const CERT_PUBLIC_KEY_INFO& key, const char* signatureOid, ByteView data,
                      ByteView signature);

}  // namespace csp

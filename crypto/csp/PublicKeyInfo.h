// Between SubjectPublicKeyInfo and the provider's public-key record.
#pragma once

#include <optional>
#include <string>

#include "certdata/Common.h"
#include "platform/csp/CryptoApi.h"
#include "runtime/errors/Error.h"

/// A key as the provider's calls take it. It borrows the key's parameters and bits.
class ConvertedPublicKey {
 public:
  explicit ConvertedPublicKey(const SubjectPublicKeyInfo& key);
  ConvertedPublicKey(const ConvertedPublicKey&) = delete;
  ConvertedPublicKey& operator=(const ConvertedPublicKey&) = delete;

  const CERT_PUBLIC_KEY_INFO* get() const { return &info_; }

 private:
  std::string oid_;
  CERT_PUBLIC_KEY_INFO info_;
};

/// A container's public key, as the provider exports it.
class ExportedPublicKey {
 public:
  /// Records the first code when the provider does not give the size, the second when not the value.
  static std::optional<ExportedPublicKey> Of(HCRYPTPROV container, uint32_t keySpec,
                                             Error sizeFailure = Error::None,
                                             Error valueFailure = Error::None);

  ExportedPublicKey(ExportedPublicKey&&) = default;
  ExportedPublicKey& operator=(ExportedPublicKey&&) = default;

  /// Compares the key bits alone, not the algorithm or its parameters.
  bool HasBitsOf(const SubjectPublicKeyInfo& key) const;

  const CERT_PUBLIC_KEY_INFO& Info() const;

 private:
  explicit ExportedPublicKey(Bytes buffer) : buffer_(std::move(buffer)) {}

  /// The record, and behind it what it points to.
  Bytes buffer_;
};

/// The provider's identifier of the key's algorithm; nothing when the registry does not know it.
std::optional<ALG_ID> KeyAlgorithmOf(const SubjectPublicKeyInfo& key);

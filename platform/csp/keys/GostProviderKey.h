// GOST R 34.10-2001 keys in the shape that the providers need.
#pragma once

#include "platform/csp/gost/GostKey.h"
#include "platform/csp/keys/Key.h"

namespace csp {

inline constexpr uint32_t kGostKeyBits = 512;

/// Nothing for another algorithm, an unknown parameter set, or a point that is not on the curve.
std::optional<GostPublicKey> ImportGostPublicKey(const CERT_PUBLIC_KEY_INFO& info);

class GostVerifyingKey final : public PublicKey {
 public:
  static PublicKeyPtr Import(const CERT_PUBLIC_KEY_INFO& info);

  explicit GostVerifyingKey(const GostPublicKey& key) : key_(key) {}

  bool Verify(ALG_ID hash, ByteView digest, ByteView signature) const override;

 private:
  GostPublicKey key_;
};

class GostContainerKey final : public PrivateKey {
 public:
  /// On parameter set A, or XchA for an exchange key. `bits` is 0, or the length of either half of the pair.
  static PrivateKeyPtr Generate(uint32_t keySpec, uint32_t bits);
  static PrivateKeyPtr Load(ByteView saved);

  explicit GostContainerKey(GostPrivateKey key) : key_(std::move(key)) {}

  size_t SignatureSize() const override { return kGostSignatureSize; }
  std::optional<Bytes> Sign(ALG_ID hash, ByteView digest) const override;
  Bytes EncodePublicKey() const override;
  SecretBytes Save() const override;

  /// For key agreement.
  const GostPrivateKey& Key() const { return key_; }

 private:
  GostPrivateKey key_;
};

}  // namespace csp

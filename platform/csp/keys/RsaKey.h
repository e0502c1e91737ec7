// RSA with the paddings of PKCS #1 v1.5 (RFC 8017). All values are most significant byte first.
#pragma once

#include "platform/csp/keys/EvpKey.h"
#include "platform/csp/keys/Key.h"

namespace csp {

inline constexpr uint32_t kRsaDefaultBits = 2048;
inline constexpr uint32_t kRsaMinBits = 1024;
inline constexpr uint32_t kRsaMaxBits = 16384;

class RsaPublicKey final : public PublicKey {
 public:
  /// Null for a malformed key and for another algorithm. Does no arithmetic.
  static std::shared_ptr<const RsaPublicKey> Import(const CERT_PUBLIC_KEY_INFO& info);

  RsaPublicKey(ByteView modulus, ByteView exponent)
      : modulus_(ToBytes(modulus)), exponent_(ToBytes(exponent)) {}

  bool Verify(ALG_ID hash, ByteView digest, ByteView signature) const override;
  std::optional<Bytes> Encrypt(ByteView plaintext) const;

 private:
  EvpKey ToEvpKey() const;

  Bytes modulus_;
  Bytes exponent_;
};

class RsaPrivateKey final : public PrivateKey {
 public:
  /// 0 bits stand for the default. Null for a length outside the limits above.
  static PrivateKeyPtr Generate(uint32_t keySpec, uint32_t bits);
  static PrivateKeyPtr Load(ByteView saved);

  explicit RsaPrivateKey(EvpKey key) : key_(std::move(key)) {}

  size_t SignatureSize() const override;
  std::optional<Bytes> Sign(ALG_ID hash, ByteView digest) const override;
  Bytes EncodePublicKey() const override;
  SecretBytes Save() const override;

  /// Nothing for bad padding. Whoever sent the ciphertext must not learn that it was (RFC 3218 2.3).
  std::optional<SecretBytes> Decrypt(ByteView ciphertext) const;

 private:
  EvpKey key_;
};

}  // namespace csp

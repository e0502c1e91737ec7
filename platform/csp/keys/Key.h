// What the providers need of a key, whatever its algorithm. Keys are immutable, and threads may share them.
#pragma once

#include <memory>
#include <optional>

#include "base/Secret.h"
#include "platform/csp/api/Types.h"

namespace csp {

class PublicKey {
 public:
  virtual ~PublicKey() = default;

  /// `signature` is in the form that CMS and X.509 carry.
  virtual bool Verify(ALG_ID hash, ByteView digest, ByteView signature) const = 0;

  /// That form, from the one that `CryptVerifySignatureA` takes.
  virtual Bytes CarriedForm(ByteView signature) const { return Reversed(signature); }
};

class PrivateKey {
 public:
  virtual ~PrivateKey() = default;

  virtual size_t SignatureSize() const = 0;

  /// In the form that CMS and X.509 carry.
  virtual std::optional<Bytes> Sign(ALG_ID hash, ByteView digest) const = 0;

  /// The DER SubjectPublicKeyInfo.
  virtual Bytes EncodePublicKey() const = 0;

  /// What the algorithm's `Load` takes. Not encrypted.
  virtual SecretBytes Save() const = 0;
};

using PublicKeyPtr = std::shared_ptr<const PublicKey>;
using PrivateKeyPtr = std::shared_ptr<const PrivateKey>;

}  // namespace csp

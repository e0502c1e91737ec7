#pragma once

#include <memory>

#include "certdata/Der.h"
#include "crypto/contexts/CommonParams.h"

/// The opened key that signs one request, certificate or CRL. Every operation raises on failure.
class IssuingKey {
 public:
  /// Finds the private key of `key` and unlocks it with `pin`, which may be null.
  IssuingKey(const SubjectPublicKeyInfo& key, const wchar_t* pin);

  /// The signature algorithm, which has NULL parameters for RSA and none otherwise.
  const AlgorithmIdentifier& Algorithm() const { return *algorithm_; }
  void OmitAlgorithmParameters();

  /// The DER of X.509's SIGNED{}: `content`, the algorithm and the signature. Records `failure` when it can't
  /// sign.
  template <class Content>
  Bytes Sign(const Content& content, Error failure) const {
    return FailingWith(failure, [&] { return SignEncoded(EncodeOrFail(content)); });
  }

 private:
  Bytes SignEncoded(ByteView content) const;

  std::unique_ptr<CommonSignParam> key_;
  AsnObject<AlgorithmIdentifier> algorithm_ = AsnObject<AlgorithmIdentifier>::Create();
};

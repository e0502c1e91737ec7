// The provider's hash functions.
#pragma once

#include <openssl/types.h>

#include <memory>

#include "platform/csp/api/Algorithms.h"

namespace csp {

class Digest {
 public:
  /// Null for an algorithm that is not one of our hash functions.
  static std::unique_ptr<Digest> Start(ALG_ID algorithm);
  virtual ~Digest() = default;

  /// A digest that goes on from the same state; not after Finish.
  virtual std::unique_ptr<Digest> Copy() const = 0;

  virtual size_t Size() const = 0;
  virtual void Update(ByteView data) = 0;

  /// Call once.
  virtual Bytes Finish() = 0;
};

/// Empty for an algorithm that is not one of our hash functions.
Bytes DigestOf(ALG_ID algorithm, ByteView data);

/// Null unless the algorithm is a SHA function that libcrypto offers.
const EVP_MD* ShaFunction(ALG_ID algorithm);

}  // namespace csp

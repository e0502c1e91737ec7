// What the facade and both back ends say about algorithms, digests and signatures.
#pragma once

#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "platform/csp/api/Algorithms.h"

/// The algorithms of an opened signing key, as dotted text. None is empty.
struct AlgsInfo {
  std::string signKeyAlgOid;
  std::string hashAlgOid;
  /// Hash with key: what goes into a signature's algorithm field.
  std::string signatureAlgOid;
};

/// A digest to sign or verify. It borrows both members.
struct DigestValueInfo {
  /// May be empty for verification: the signature algorithm then names the hash.
  std::string_view algorithmOid;
  ByteView value;
};

/// A signature to verify, in the byte order of CMS and X.509. It borrows both members.
struct SignValueInfo {
  std::string_view algorithmOid;
  ByteView value;
};

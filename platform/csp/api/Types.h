// Handles and small records that the provider's calls share.
#pragma once

#include <cstdint>

#include "base/Bytes.h"

namespace csp {
class ProviderContext;
class HashObject;
struct KeyObject;
class OpenStore;
}  // namespace csp

using HCRYPTPROV = csp::ProviderContext*;
using HCRYPTHASH = csp::HashObject*;
using HCRYPTKEY = csp::KeyObject*;
using HCERTSTORE = csp::OpenStore*;

using ALG_ID = uint32_t;

/// Key specs. Both kinds of key sign.
inline constexpr uint32_t AT_KEYEXCHANGE = 1;
inline constexpr uint32_t AT_SIGNATURE = 2;

/// The records below borrow all that they point to.
struct CRYPT_ALGORITHM_IDENTIFIER {
  const char* pszObjId;
  ByteView Parameters;  ///< DER; empty when absent
};

struct CRYPT_BIT_BLOB {
  ByteView bytes;
  uint32_t cUnusedBits;
};

struct CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
};

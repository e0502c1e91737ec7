// What RSA and DSA share in their use of libcrypto. Callers hold a LibcryptoScope.
#pragma once

#include <openssl/evp.h>

#include <span>

#include "base/Secret.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/api/Types.h"

namespace csp {

using EvpKey = LibcryptoPtr<EVP_PKEY, EVP_PKEY_free>;
using EvpOperation = LibcryptoPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;

/// One number of a key: libcrypto's name for it, and its value, most significant byte first.
struct KeyNumber {
  const char* name;
  ByteView value;
};

/// `selection` is EVP_PKEY_PUBLIC_KEY or EVP_PKEY_KEYPAIR. Null when libcrypto refuses the numbers.
EvpKey MakeEvpKey(const char* algorithm, int selection, std::span<const KeyNumber> numbers);

/// Most significant byte first, without leading zeros.
SecretBytes ReadKeyNumber(const EVP_PKEY* key, const char* name);

/// An operation that `init` (such as EVP_PKEY_decrypt_init) has started. Null on failure and for a null key.
EvpOperation StartOperation(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*));

/// The same for signing or verifying a digest of this SHA function.
EvpOperation StartSignatureOperation(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*), ALG_ID hash);

bool VerifyWithEvpKey(EVP_PKEY* key, ALG_ID hash, ByteView digest, ByteView signature);

}  // namespace csp

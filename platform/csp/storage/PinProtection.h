// Encryption of a private key under a PIN: PBKDF2-HMAC-SHA256 with 600,000 rounds, then AES-256-GCM.
#pragma once

#include <optional>

#include "base/Bytes.h"
#include "base/Secret.h"

namespace csp {

/// Fields: the rounds, the salt, the nonce, the ciphertext and the tag. `context` is authenticated, not
/// stored.
SecretBytes SealWithPin(ByteView secret, ByteView pin, ByteView context);

/// Nothing for a wrong PIN, another context or altered bytes. Slow by design.
std::optional<SecretBytes> OpenWithPin(ByteView sealed, ByteView pin, ByteView context);

}  // namespace csp

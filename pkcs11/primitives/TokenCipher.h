// Random bytes, GOST 28147-89 session keys and symmetric ciphering on a token.
#pragma once

#include "pkcs11/objects/Objects.h"
#include "pkcs11/session/Operation.h"

namespace pkcs11 {

Bytes generateRandom(HardwareEDS& token, size_t length);

/// An extractable, modifiable session key of parameter set A; for generating and for unwrapping one.
Template SessionKeyTemplate();

TemporaryObject generateSessionKey(HardwareEDS& token);

enum class Direction { Encrypt, Decrypt };

/// One encryption or decryption. Its key must stay on the token meanwhile. After a failure it is over.
class TokenCipher {
 public:
  TokenCipher(HardwareEDS& token, Direction direction, CK_OBJECT_HANDLE key, CK_MECHANISM_TYPE mechanism,
              ByteView iv);

  /// What the token gives for the next piece; it may hold bytes back until the last.
  Bytes MessageUpdate(ByteView data, bool last);

  /// In place of that, for the whole input.
  SecretBytes Message(ByteView data);

 private:
  struct Calls;
  static const Calls& CallsFor(Direction direction);

  const Calls& calls_;
  Operation operation_;
};

}  // namespace pkcs11

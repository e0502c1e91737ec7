#pragma once

#include <optional>

#include "pkcs11/session/Operation.h"

namespace pkcs11 {

/// A digest in progress on a token. After a failure it gives no value.
class TokenDigest {
 public:
  TokenDigest(HardwareEDS& token, CK_MECHANISM_TYPE mechanism);

  void digestUpdate(ByteView data);

  /// Gives the same value again when it is repeated.
  Bytes digestFinal();

  /// In place of both, for the whole input.
  Bytes digest(ByteView data);

 private:
  Operation operation_;
  bool updated_ = false;
  std::optional<Bytes> digestValue_;
};

}  // namespace pkcs11

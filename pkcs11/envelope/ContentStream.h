#pragma once

#include <optional>

#include "asn1/AsnObject.h"
#include "pkcs11/config/Config.h"
#include "pkcs11/primitives/TokenCipher.h"

namespace pkcs11 {

/// An envelope's key on the token, and the mechanism that it is for.
struct ContentKey {
  TemporaryObject object;
  CK_MECHANISM_TYPE mechanism = 0;
};

/// It is the algorithm of a recipient's key that chooses the mechanism.
CK_MECHANISM_TYPE ContentMechanismFor(const Config& config, const SubjectPublicKeyInfo& recipient);

/// Ciphers an envelope's content piece by piece. When the token refuses the first piece, the content is held
/// and ciphered in one call at the end. A later refusal is a failure: the cipher's state went with it.
class ContentStream {
 public:
  ContentStream(HardwareEDS& token, Direction direction, ContentKey key, ByteView iv);

  /// Not to be called again after the last piece or a failure.
  Bytes Update(HardwareEDS& token, ByteView data, bool last);

 private:
  std::optional<Bytes> TryFirstPiece(ByteView data, bool last);
  Bytes HoldUntilLast(HardwareEDS& token, ByteView data, bool last);

  enum class Mode { Undecided, MultiPart, OneShot };

  Direction direction_;
  ContentKey key_;
  Bytes iv_;
  TokenCipher cipher_;
  Mode mode_ = Mode::Undecided;
  Bytes held_;
};

}  // namespace pkcs11

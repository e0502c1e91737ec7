#include "pkcs11/envelope/ContentStream.h"

namespace pkcs11 {

CK_MECHANISM_TYPE ContentMechanismFor(const Config& config, const SubjectPublicKeyInfo& recipient) {
  return config.getMechanismByOid(OidText(recipient.algorithm.algorithm), AlgClass::Encrypt);
}

ContentStream::ContentStream(HardwareEDS& token, Direction direction, ContentKey key, ByteView iv)
    : direction_(direction),
      key_(std::move(key)),
      iv_(ToBytes(iv)),
      cipher_(token, direction, key_.object.get(), key_.mechanism, iv) {}

Bytes ContentStream::Update(HardwareEDS& token, ByteView data, bool last) {
  if (data.empty() && !last) return {};
  if (mode_ == Mode::MultiPart) return cipher_.MessageUpdate(data, last);
  if (mode_ == Mode::Undecided) {
    auto output = TryFirstPiece(data, last);
    mode_ = output ? Mode::MultiPart : Mode::OneShot;
    if (output) return std::move(*output);
  }
  return HoldUntilLast(token, data, last);
}

std::optional<Bytes> ContentStream::TryFirstPiece(ByteView data, bool last) {
  const IsolatedErrors ignored;
  try {
    return cipher_.MessageUpdate(data, last);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

Bytes ContentStream::HoldUntilLast(HardwareEDS& token, ByteView data, bool last) {
  Append(held_, data);
  if (!last) return {};
  // The refusal has ended the first operation.
  return ToBytes(TokenCipher(token, direction_, key_.object.get(), key_.mechanism, iv_).Message(held_));
}

}  // namespace pkcs11

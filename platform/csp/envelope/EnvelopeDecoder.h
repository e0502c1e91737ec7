#pragma once

#include "asn1/cms/EnvelopeReader.h"
#include "platform/csp/envelope/ContentCipher.h"
#include "platform/csp/envelope/KeyTransport.h"
#include "platform/csp/envelope/Message.h"

namespace csp {

/// The key and the content may come in either order: ciphertext waits for the key, and the key for the
/// algorithm.
class EnvelopeDecoder final : public Message {
 public:
  explicit EnvelopeDecoder(ByteSink output);

  /// As CryptMsgControl. Once a key is accepted, no other is.
  bool Decrypt(size_t recipientIndex, const PrivateKey& privateKey);

 private:
  bool Process(ByteView data, bool last) override;
  void TakeCiphertext(ByteView ciphertext);
  bool StartCipher();
  bool CatchUp();

  ByteSink output_;
  EnvelopeReader reader_;
  std::optional<SecretBytes> contentKey_;
  std::unique_ptr<ContentCipher> cipher_;
  Bytes waitingCiphertext_;
  bool algorithmChecked_ = false;
  bool contentFinished_ = false;
};

}  // namespace csp

#include "platform/csp/envelope/EnvelopeDecoder.h"

namespace csp {

EnvelopeDecoder::EnvelopeDecoder(ByteSink output)
    : output_(std::move(output)), reader_([this](ByteView ciphertext) { TakeCiphertext(ciphertext); }) {}

bool EnvelopeDecoder::Decrypt(size_t recipientIndex, const PrivateKey& privateKey) {
  const KeyTransRecipientInfo* recipient = reader_.KeyTransRecipient(recipientIndex);
  if (!recipient || contentKey_) return false;
  contentKey_ = OpenContentKey(*recipient, privateKey);
  if (!contentKey_ || !StartCipher()) {
    contentKey_.reset();
    return false;
  }
  return Attempt([this] { return CatchUp(); });
}

bool EnvelopeDecoder::Process(ByteView data, bool last) {
  if (!reader_.Feed(data) || (last && !reader_.IsComplete())) return false;
  const AlgorithmIdentifier* algorithm = reader_.ContentEncryption();
  if (algorithm && !std::exchange(algorithmChecked_, true) && !CanDecryptContent(*algorithm)) return false;
  return StartCipher() && CatchUp();
}

void EnvelopeDecoder::TakeCiphertext(ByteView ciphertext) {
  if (cipher_) {
    cipher_->Update(ciphertext, output_);
  } else {
    Append(waitingCiphertext_, ciphertext);
  }
}

/// Does so as soon as the key and the algorithm are both known; false when they do not fit.
bool EnvelopeDecoder::StartCipher() {
  if (cipher_ || !contentKey_ || !reader_.ContentEncryption()) return true;
  cipher_ = StartContentDecryption(*reader_.ContentEncryption(), *contentKey_);
  return cipher_ != nullptr;
}

/// Delivers what has waited for the cipher, and the last block once the envelope has ended.
bool EnvelopeDecoder::CatchUp() {
  if (!cipher_) return true;
  cipher_->Update(std::exchange(waitingCiphertext_, {}), output_);
  if (!reader_.IsComplete() || std::exchange(contentFinished_, true)) return true;
  return cipher_->Finish(output_);
}

}  // namespace csp

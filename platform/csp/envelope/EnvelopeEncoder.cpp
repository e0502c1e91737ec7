/*
 * Writes an enveloped message: `Open` draws the content key and seals it for each recipient before
 * any output, and `Process` then streams header, encrypted content and trailer to the sink.
 */
#include "platform/csp/envelope/EnvelopeEncoder.h"

#include "platform/csp/envelope/KeyTransport.h"

namespace csp {

std::unique_ptr<EnvelopeEncoder> EnvelopeEncoder::Open(const CMSG_ENVELOPED_ENCODE_INFO& info,
                                                       ByteSink output) {
  if (!info.pszContentEncryptionOid || info.rgpRecipients.empty()) return nullptr;
  auto encryption = StartContentEncryption(info.pszContentEncryptionOid);
  if (!encryption) return nullptr;
  std::vector<Bytes> recipients;
  for (const CERT_INFO* certificate : info.rgpRecipients) {
    auto recipient = SealContentKey(*certificate, encryption->key);
    // One recipient whose key cannot be used fails the whole message, so nobody is silently left
    // out.
    if (!recipient) return nullptr;
    recipients.push_back(std::move(*recipient));
  }
  return std::make_unique<EnvelopeEncoder>(std::move(*encryption), std::move(recipients), std::move(output));
}

EnvelopeEncoder::EnvelopeEncoder(ContentEncryption encryption, std::vector<Bytes> recipients, ByteSink output)
    : encryption_(std::move(encryption)), recipients_(std::move(recipients)), writer_(std::move(output)) {}

bool EnvelopeEncoder::Process(ByteView data, bool last) {
  // Waits for the first update, even an empty one, and must come before any ciphertext.
  if (!std::exchange(headerWritten_, true)) writer_.WriteHeader(recipients_, *encryption_.algorithm);
  const ByteSink writeContent = [this](ByteView ciphertext) { writer_.WriteContent(ciphertext); };
  encryption_.cipher->Update(data, writeContent);
  if (!last) return true;
  // The last padded block has to be written as content before the trailer closes the structure.
  if (!encryption_.cipher->Finish(writeContent)) return false;
  writer_.WriteTrailer();
  return true;
}

}  // namespace csp

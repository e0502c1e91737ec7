/*
 * Maps the message handle calls onto the encoder and decoder, where a handle is an owning pointer
 * that `CryptMsgClose` deletes.
 */
#include "platform/csp/api/Messages.h"
#include "platform/csp/envelope/EnvelopeDecoder.h"
#include "platform/csp/envelope/EnvelopeEncoder.h"
#include "platform/csp/providers/ProviderContext.h"

HCRYPTMSG CryptMsgOpenToEncode(const CMSG_ENVELOPED_ENCODE_INFO& info, ByteSink output) {
  // Null when the encoder refuses the info; otherwise the caller owns the message.
  return csp::EnvelopeEncoder::Open(info, std::move(output)).release();
}

HCRYPTMSG CryptMsgOpenToDecode(ByteSink output) {
  return new csp::EnvelopeDecoder(std::move(output));
}

bool CryptMsgUpdate(HCRYPTMSG message, ByteView data, bool last) {
  return message && message->Update(data, last);
}

bool CryptMsgControl(HCRYPTMSG message, uint32_t control, const CMSG_CTRL_DECRYPT_PARA& parameters) {
  // Gives null for a null handle and for an encoder, so both are refused here.
  auto* decoder = dynamic_cast<csp::EnvelopeDecoder*>(message);
  if (!decoder || control != CMSG_CTRL_DECRYPT || !parameters.hCryptProv) return false;
  const csp::PrivateKeyPtr key = parameters.hCryptProv->UnlockedKey(parameters.dwKeySpec);
  // The key is needed during this call alone, as the decoder keeps the content key.
  return key && decoder->Decrypt(parameters.dwRecipientIndex, *key);
}

void CryptMsgClose(HCRYPTMSG message) {
  delete message;
}

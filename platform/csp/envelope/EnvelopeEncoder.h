#pragma once

#include "asn1/cms/EnvelopeWriter.h"
#include "platform/csp/api/Messages.h"
#include "platform/csp/envelope/ContentCipher.h"
#include "platform/csp/envelope/Message.h"

namespace csp {

class EnvelopeEncoder final : public Message {
 public:
  /// As CryptMsgOpenToEncode.
  static std::unique_ptr<EnvelopeEncoder> Open(const CMSG_ENVELOPED_ENCODE_INFO& info, ByteSink output);

  /// `recipients` are the encoded RecipientInfos that carry the key of `encryption`.
  EnvelopeEncoder(ContentEncryption encryption, std::vector<Bytes> recipients, ByteSink output);

 private:
  bool Process(ByteView data, bool last) override;

  ContentEncryption encryption_;
  std::vector<Bytes> recipients_;
  EnvelopeWriter writer_;
  bool headerWritten_ = false;
};

}  // namespace csp

#pragma once

#include "asn1/cms/EnvelopeReader.h"
#include "certdata/Common.h"
#include "pkcs11/envelope/ContentStream.h"
#include "pkcs11/session/Login.h"

namespace pkcs11 {

/// Reads one EnvelopedData from pieces cut anywhere. Ciphertext waits in memory until the key is found. A
/// login that it makes stays once the content is whole, and otherwise goes with it.
class TokenDecryptor {
 public:
  explicit TokenDecryptor(ByteSink output);

  /// Fails when the last piece does not end the message.
  void Update(HardwareEDS& token, ByteView data, bool last);

  /// Opens the message with the first candidate whose private key is on the token and unwraps a key
  /// transport, and gives its position. Needs the list of recipients. Logs in unless `pin` is null.
  size_t FindSessionKey(HardwareEDS& token, const RecipientCandidates& candidates, const wchar_t* pin);

 private:
  void PartDataProcessing(HardwareEDS& token);

  ByteSink output_;
  EnvelopeReader reader_;
  Bytes pending_;
  std::optional<Login> login_;
  /// The key until the cipher's parameters have arrived; from then on, until the message ends, the stream.
  std::optional<ContentKey> key_;
  std::optional<ContentStream> content_;
};

}  // namespace pkcs11

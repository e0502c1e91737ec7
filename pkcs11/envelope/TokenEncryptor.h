#pragma once

#include "asn1/cms/EnvelopeWriter.h"
#include "certdata/Common.h"
#include "pkcs11/envelope/ContentStream.h"
#include "pkcs11/session/Login.h"

namespace pkcs11 {

/// Writes one EnvelopedData. A login that it makes stays once the message is whole, and otherwise goes with
/// it.
class TokenEncryptor {
 public:
  /// Wraps a new content key for each recipient and writes the header.
  TokenEncryptor(HardwareEDS& token, ByteSink output, const EnvelopeRecipients& recipients,
                 const wchar_t* pin);

  /// Writes at most one segment, and after the last piece the trailer.
  void Update(HardwareEDS& token, ByteView data, bool last);

 private:
  EnvelopeWriter writer_;
  Login login_;
  /// Empty after the last piece.
  std::optional<ContentStream> content_;
};

}  // namespace pkcs11

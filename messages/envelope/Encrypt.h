#pragma once

#include <vector>

#include "asn1/AsnObject.h"
#include "crypto/contexts/CommonParams.h"
#include "messages/envelope/EnvelopeOutput.h"

/// Makes one EnvelopedData: receivers first, then SetEncryptionParam, then the chunks. Failures raise, and
/// the object is of no further use.
class EncryptClass {
 public:
  /// Has no effect on an envelope that is already open.
  void AddReceiverCert(ByteView der);

  /// Opens the envelope, in place of an unfinished one. Both arguments may be null.
  void SetEncryptionParam(const wchar_t* outputPath, const wchar_t* pin);
  void CryptMessageUpdate(ByteView data, bool last);
  void CancelOperation() { output_.DeleteFile(); }

  EnvelopeOutput& Output() { return output_; }

 private:
  std::vector<AsnObject<Certificate>> receivers_;
  EnvelopeOutput output_;
  CommonEncryptionParam envelope_;
};

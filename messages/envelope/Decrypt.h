#pragma once

#include <map>
#include <optional>

#include "asn1/cms/EnvelopeReader.h"
#include "certdata/ParsedCert.h"
#include "crypto/contexts/CommonParams.h"
#include "messages/envelope/EnvelopeOutput.h"
#include "runtime/errors/ErrorRouting.h"

/// Opens one EnvelopedData with a key of the store "MY". Failures raise, and the object is of no further use.
///
/// The key is searched for once, when the recipients have arrived: a wrong PIN is not tried again with every
/// chunk, and ciphertext that nothing will open is not kept.
class DecryptClass {
 public:
  /// Both arguments may be null.
  void SetDecryptionParam(const wchar_t* outputPath, const wchar_t* pin);

  /// Fails on a malformed envelope, and when the `last` chunk leaves it incomplete; not for lack of a key.
  void CryptMessageUpdate(ByteView data, bool last);

  /// Whether the recipients have arrived and the store has the certificate of one of them.
  bool findUserCertificate();
  /// Whether a key has opened the envelope. When none did, records why.
  bool FindSecretKey();

  /// The certificate of that key. Fails when there is none.
  const ParsedCert& GetDecryptionCert() const;
  /// Keeps the output for good. Fails (12007) while the envelope is incomplete, whether or not a chunk was
  /// marked as the last.
  void FinishOutput();
  void CancelOperation() { output_.DeleteFile(); }

  EnvelopeOutput& Output() { return output_; }

 private:
  void DecryptSlice(ByteView slice, bool last);
  void decodeEnvelopedContent(ByteView slice);
  void SearchKeyOnce();
  bool IsKeyMissing() const { return searched_ && !chosenIndex_; }

  /// Follows the structure beside the back end, without looking at the content.
  EnvelopeReader reader_;
  EnvelopeOutput output_;
  CommonEncryptionParam envelope_;

  bool searched_ = false;
  /// By the position of their RecipientInfo.
  std::map<uint32_t, CertPtr> candidates_;
  std::optional<uint32_t> chosenIndex_;
  ErrorCodes searchErrors_;
};

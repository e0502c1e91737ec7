#pragma once

#include <optional>
#include <vector>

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
  /// A certificate of "MY" that the RecipientInfo at `index` names.
  struct Candidate {
    uint32_t index;
    CertPtr cert;
  };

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
  bool IsKeyMissing() const { return searched_ && !chosen_; }

  /// Follows the structure beside the back end, without looking at the content.
  EnvelopeReader reader_;
  EnvelopeOutput output_;
  CommonEncryptionParam envelope_;

  bool searched_ = false;
  std::vector<Candidate> candidates_;
  /// The position in `candidates_` of the one whose key opened the envelope.
  std::optional<size_t> chosen_;
  ErrorCodes searchErrors_;
};

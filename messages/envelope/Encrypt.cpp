/*
 * Collects receiver certificates, opens an envelope for them and passes the chunks through the
 * back end into the output.
 */
#include "messages/envelope/Encrypt.h"

#include "certdata/Der.h"

void EncryptClass::AddReceiverCert(ByteView der) {
  receivers_.push_back(DecodeOrFail<Certificate>(der, Error::BadRecipientCertData));
}

void EncryptClass::SetEncryptionParam(const wchar_t* outputPath, const wchar_t* pin) {
  const AutoLogger trace("EncryptClass::SetEncryptionParam");
  Require(!receivers_.empty(), Error::RecipientUndefined);
  EnvelopeRecipients recipients;
  // Only pointers are handed on; receivers_ keeps the certificates.
  for (const auto& receiver : receivers_) recipients.push_back(receiver.get());

  // Comes before InitEncrypt, which is given the same buffer to write the new envelope into.
  output_.Reset();
  envelope_.pin = StoredPin(pin);
  Require(Common::InitEncrypt(envelope_, output_.Buffer(), recipients));
  // Last, so that an unusable receiver costs no existing file.
  output_.Open(outputPath);
}

void EncryptClass::CryptMessageUpdate(ByteView data, bool last) {
  output_.Produce(data, last, [this](ByteView slice, bool lastSlice) {
    Require(Common::EncryptUpdate(envelope_, slice, lastSlice));
  });
  if (last) output_.Finish();
}

#include "messages/envelope/Decrypt.h"

#include "crypto/stores/StoreList.h"

namespace {

/// Every certificate that a recipient names, in the recipients' order: a CA may have given one issuer and
/// serial number to several, of which perhaps one has the key.
std::vector<DecryptClass::Candidate> MatchRecipients(const EnvelopeReader& reader) {
  std::vector<DecryptClass::Candidate> matches;
  const auto store = Common::GetAllCertificatesFromStore(kMyStore);
  for (uint32_t index = 0; store && index < Items(reader.Recipients()).size(); ++index) {
    const KeyTransRecipientInfo* recipient = reader.KeyTransRecipient(index);
    if (!recipient || recipient->rid.present != RecipientIdentifier_PR_issuerAndSerialNumber) continue;
    for (const CertPtr& cert : store->items) {
      if (cert->Is(recipient->rid.choice.issuerAndSerialNumber)) matches.push_back({index, cert});
    }
  }
  return matches;
}

}  // namespace

void DecryptClass::SetDecryptionParam(const wchar_t* outputPath, const wchar_t* pin) {
  const AutoLogger trace("DecryptClass::SetDecryptionParam");
  envelope_.pin = StoredPin(pin);
  Require(Common::InitDecrypt(envelope_, output_.Buffer()));
  // Only the whole content may appear under the caller's name: a prefix would look like a document.
  output_.Open(outputPath, GrowingFile::Shows::WhenClosed);
}

void DecryptClass::CryptMessageUpdate(ByteView data, bool last) {
  output_.Produce(data, last, [this](ByteView slice, bool lastSlice) { DecryptSlice(slice, lastSlice); });
  if (last && chosen_) output_.Finish();
}

void DecryptClass::DecryptSlice(ByteView slice, bool last) {
  decodeEnvelopedContent(slice);
  if (!IsKeyMissing()) Require(Common::DecryptUpdate(envelope_, slice, last));
  Require(!last || reader_.IsComplete());
  // With the cipher known, the back end can also refuse a key that does not fit it.
  if (reader_.ContentEncryption()) SearchKeyOnce();
}

void DecryptClass::decodeEnvelopedContent(ByteView slice) {
  Require(reader_.Feed(slice), Error::DecodeFailed);
}

void DecryptClass::SearchKeyOnce() {
  if (searched_ || !reader_.Recipients()) return;
  const AutoLogger trace("DecryptClass::FindSecretKey");
  searched_ = true;
  // The reasons belong to the call that fails for them, which may be a later one.
  const IsolatedErrors isolated;
  candidates_ = MatchRecipients(reader_);
  RecipientCandidates certificates;
  for (const auto& [index, cert] : candidates_) certificates.push_back({index, &cert->Value()});
  if (!certificates.empty()) chosen_ = Common::FindSessionKey(envelope_, certificates);
  // Nothing asks for the PIN again, and a wrong one would otherwise stay until the operation ends.
  envelope_.pin = StoredPin();
  searchErrors_ = ErrorRouting::TakeCodes();
}

bool DecryptClass::findUserCertificate() {
  SearchKeyOnce();
  return !candidates_.empty();
}

bool DecryptClass::FindSecretKey() {
  SearchKeyOnce();
  if (IsKeyMissing()) ErrorRouting::AppendCodes(searchErrors_);
  return chosen_.has_value();
}

void DecryptClass::FinishOutput() {
  Require(reader_.IsComplete(), Error::DecryptFailed);
  output_.Finish();
}

const ParsedCert& DecryptClass::GetDecryptionCert() const {
  Require(chosen_);
  return *candidates_.at(*chosen_).cert;
}

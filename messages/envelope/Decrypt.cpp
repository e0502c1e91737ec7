#include "messages/envelope/Decrypt.h"

#include <algorithm>

#include "crypto/stores/StoreList.h"

namespace {

CertPtr FindRecipientCert(const CertInStore& store, const KeyTransRecipientInfo* recipient) {
  if (!recipient || recipient->rid.present != RecipientIdentifier_PR_issuerAndSerialNumber) return nullptr;
  const auto found = std::ranges::find_if(store.items, [&](const CertPtr& cert) {
    return cert->Is(recipient->rid.choice.issuerAndSerialNumber);
  });
  return found == store.items.end() ? nullptr : *found;
}

std::map<uint32_t, CertPtr> MatchRecipients(const EnvelopeReader& reader) {
  std::map<uint32_t, CertPtr> matches;
  const auto store = Common::GetAllCertificatesFromStore(kMyStore);
  for (uint32_t index = 0; store && index < Items(reader.Recipients()).size(); ++index) {
    if (CertPtr cert = FindRecipientCert(*store, reader.KeyTransRecipient(index))) matches[index] = cert;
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
  if (last && chosenIndex_) output_.Finish();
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
  for (const auto& [index, cert] : candidates_) certificates[index] = &cert->Value();
  if (!certificates.empty()) chosenIndex_ = Common::FindSessionKey(envelope_, certificates);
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
  return chosenIndex_.has_value();
}

void DecryptClass::FinishOutput() {
  Require(reader_.IsComplete(), Error::DecryptFailed);
  output_.Finish();
}

const ParsedCert& DecryptClass::GetDecryptionCert() const {
  Require(chosenIndex_);
  return *candidates_.at(*chosenIndex_);
}

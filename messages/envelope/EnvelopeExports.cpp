/*
 * Offers enveloping and its reverse as functions that run through GuardExport and find the running
 * operation in a thread slot, one for encrypting and one for decrypting. Encryption starts with
 * AddReceiverCert, which creates the object; an Init call then sets the output, updates feed the
 * chunks, and the last chunk empties the slot. Decryption starts with its Init call, and the
 * object outlasts the last chunk so that GetDecodedCert can still read the certificate.
 * EncryptData and DecryptData do the whole work in one call, in memory.
 */
#include "messages/envelope/Decrypt.h"
#include "messages/envelope/Encrypt.h"
#include "runtime/ExportGuard.h"
#include "runtime/ThreadSlot.h"
#include "zorv/encryption.h"

namespace {

using EncryptSlot = ThreadSlot<EncryptClass, tlsEncryptClassIndex>;
using DecryptSlot = ThreadSlot<DecryptClass, tlsDecryptClassIndex>;

constexpr ExportProtocol kEncryptOpening{Error::EncryptInitFailed, EncryptSlot::Clear};
constexpr ExportProtocol kEncrypting{Error::EncryptFailed, EncryptSlot::Clear};
constexpr ExportProtocol kDecryptOpening{Error::DecryptInitFailed, DecryptSlot::Clear};
constexpr ExportProtocol kDecrypting{Error::DecryptFailed, DecryptSlot::Clear};

// Raises when the slot is empty, so an update or a cancel without an opened operation fails before
// the pointer is used.
template <class Slot>
auto& Running() {
  Require(Slot::Get());
  return *Slot::Get();
}

template <class Slot>
void Cancel() {
  Running<Slot>().CancelOperation();
  Slot::Clear();
}

// Null data is accepted only with length 0, so a stream can end with an empty last chunk: (null,
// 0) gives an empty view, (null, 5) raises BadArgument.
ByteView Chunk(const uint8_t* data, uint32_t length) {
  Require(data || length == 0, Error::BadArgument);
  return {data, length};
}

// Takes the object that AddReceiverCert left in the slot and creates none itself, because an
// envelope needs a recipient first.
EncryptClass& OpenEncryption(const wchar_t* outputPath, const wchar_t* pin) {
  EncryptClass* encryption = EncryptSlot::Get();
  Require(encryption, Error::RecipientUndefined);
  encryption->SetEncryptionParam(outputPath, pin);
  return *encryption;
}

// Needs nothing prepared: a new object goes into the slot, in place of one that may still be
// there.
void OpenDecryption(const wchar_t* outputPath, const wchar_t* pin) {
  DecryptSlot::Put(std::make_unique<DecryptClass>()).SetDecryptionParam(outputPath, pin);
}

}  // namespace

// ---- Encryption ----

int AddReceiverCert(const uint8_t* der, uint32_t length) {
  return GuardExport(__func__, kEncryptOpening, [&] {
    Require(der && length != 0, Error::BadArgument);
    // Later calls find the first call's object, so several recipients gather for one envelope.
    if (!EncryptSlot::Get()) EncryptSlot::Put(std::make_unique<EncryptClass>());
    EncryptSlot::Get()->AddReceiverCert({der, length});
  });
}

int EncryptData(const uint8_t* data, uint32_t length, uint8_t** envelope, uint32_t* envelopeLength) {
  return GuardExport(__func__, kEncrypting, [&] {
    Require(data && length != 0 && envelope && envelopeLength, Error::BadArgument);
    EncryptClass& encryption = OpenEncryption(nullptr, nullptr);
    encryption.CryptMessageUpdate({data, length}, true);
    encryption.Output().HandOut(*envelope, *envelopeLength);
    // The recipients go with the object, so the next message needs its AddReceiverCert calls
    // again.
    EncryptSlot::Clear();
  });
}

int InitEncodeMessage(const wchar_t* outputPath) {
  return GuardExport(__func__, kEncryptOpening, [&] { OpenEncryption(outputPath, nullptr); });
}

int InitEncodeMessageWithPin(const wchar_t* outputPath, const wchar_t* pin) {
  return GuardExport(__func__, kEncryptOpening, [&] { OpenEncryption(outputPath, pin); });
}

int EncodeMessageUpdate(const uint8_t* data, uint32_t length, bool last) {
  return GuardExport(__func__, kEncrypting, [&] {
    const ByteView chunk = Chunk(data, length);
    EncryptClass& encryption = Running<EncryptSlot>();
    // Otherwise the envelope would be lost with the operation.
    Require(!last || encryption.Output().IsToFile());
    encryption.CryptMessageUpdate(chunk, last);
    if (last) EncryptSlot::Clear();
  });
}

int EncodeMessageUpdateReturnData(const uint8_t* data, uint32_t length, bool last, uint8_t** output,
                                  uint32_t* outputLength) {
  return GuardExport(__func__, kEncrypting, [&] {
    Require(output && outputLength, Error::BadArgument);
    const ByteView chunk = Chunk(data, length);
    EncryptClass& encryption = Running<EncryptSlot>();
    encryption.CryptMessageUpdate(chunk, last);
    // HandOut also empties the buffer, so each call returns only what is new and the caller joins
    // the pieces in call order. If nothing was produced, the output arguments keep their old
    // values.
    encryption.Output().HandOut(*output, *outputLength);
    if (last) EncryptSlot::Clear();
  });
}

void CancelEncryptOperation() {
  GuardExport(__func__, kEncrypting, Cancel<EncryptSlot>);
}

// ---- Decryption ----

int DecryptData(const uint8_t* envelope, uint32_t length, uint8_t** content, uint32_t* contentLength,
                uint8_t** cert, uint32_t* certLength) {
  return GuardExport(__func__, Error::DecryptFailed, [&] {
    Require(envelope && length != 0 && content && contentLength && cert && certLength, Error::BadArgument);
    // A local object, so an operation in this thread's decrypt slot is left alone and there is no
    // slot to clear.
    DecryptClass decryption;
    decryption.SetDecryptionParam(nullptr, nullptr);
    decryption.CryptMessageUpdate({envelope, length}, true);
    Require(decryption.FindSecretKey());

    const ByteView certDer = decryption.GetDecryptionCert().Der();
    // Copied before any output argument is set: if the copy raises, all four are still untouched.
    BlockPtr<uint8_t> certCopy(CopyBytes(certDer));
    decryption.Output().HandOut(*content, *contentLength);
    *cert = certCopy.release();
    *certLength = static_cast<uint32_t>(certDer.size());
  });
}

int InitDecodeMessage(const wchar_t* outputPath) {
  return GuardExport(__func__, kDecryptOpening, [&] { OpenDecryption(outputPath, nullptr); });
}

int InitDecodeMessageWithPin(const wchar_t* outputPath, const wchar_t* pin) {
  return GuardExport(__func__, kDecryptOpening, [&] { OpenDecryption(outputPath, pin); });
}

int DecodeMessageUpdate(const uint8_t* data, uint32_t length, bool last) {
  return GuardExport(__func__, kDecrypting, [&] {
    const ByteView chunk = Chunk(data, length);
    DecryptClass& decryption = Running<DecryptSlot>();
    decryption.CryptMessageUpdate(chunk, last);
    // The key is demanded only with the last chunk, as earlier ones may not have reached the
    // recipient yet. The slot stays filled for GetDecodedCert.
    Require(!last || decryption.FindSecretKey(), Error::PrivateKeyNotFound);
  });
}

int DecodeMessageUpdateReturnData(const uint8_t* data, uint32_t length, bool last, uint8_t** output,
                                  uint32_t* outputLength) {
  return GuardExport(__func__, kDecrypting, [&] {
    Require(output && outputLength, Error::BadArgument);
    const ByteView chunk = Chunk(data, length);
    DecryptClass& decryption = Running<DecryptSlot>();
    decryption.CryptMessageUpdate(chunk, last);
    // Both checks run on each call and before HandOut, so no content is handed out unless they
    // pass.
    Require(decryption.findUserCertificate(), Error::RecipientNotInStore);
    Require(decryption.FindSecretKey());
    decryption.Output().HandOut(*output, *outputLength);
  });
}

int GetDecodedCert(uint8_t** cert, uint32_t* certLength) {
  return GuardExport(__func__, kDecrypting, [&] {
    Require(cert && certLength, Error::BadArgument);
    Require(DecryptSlot::Get(), Error::BadArgument);
    DecryptClass& decryption = Running<DecryptSlot>();
    const ByteView certDer = decryption.GetDecryptionCert().Der();
    // Also for a caller that has marked no chunk as the last.
    decryption.FinishOutput();
    HandOut(certDer, *cert, *certLength);
    // Must come last, since `certDer` is a view of data that belongs to the decryption.
    DecryptSlot::Clear();
  });
}

void CancelDecryptOperation() {
  GuardExport(__func__, kDecrypting, Cancel<DecryptSlot>);
}

/*
 * Offers signing to C callers in two ways. SignData and SignHash use a CreateEDS that lives for
 * one call, while the streamed calls share one through SigningSlot, so a stream must stay on the
 * thread that started it. An init call fills the slot, the update calls feed the object, and the
 * last chunk of a new message also signs it and empties the slot. When a signer is added to an
 * existing message, the object stays in the slot after the last chunk, loaded but not yet signed.
 */
#include "messages/sign/StreamExports.h"
#include "zorv/signing.h"

namespace {

// A failed init or update empties the slot, so the caller has to start again with an init call.
constexpr ExportProtocol kInit{Error::SignInitFailed, SigningSlot::Clear};
constexpr ExportProtocol kUpdate{Error::SignFailed, SigningSlot::Clear};

/// One call has no stream: its result is built in memory, and has the content only when that was asked for.
SignFlags OneCallFlags(uint32_t word) {
  SignFlags flags = ParseFlags(word);
  Require(flags.isCreateEdsOperation(), Error::BadArgument);
  // The caller's in-memory bit is read as a wish for the content, then set in any case. A word of
  // 0 thus gives a detached signature, and ZORV_SIGN_IN_MEMORY alone an attached one.
  if (!std::exchange(flags.inMemory, true)) flags.detached = true;
  return flags;
}

void StartSigning(const uint8_t* certDer, uint32_t certLen, const wchar_t* outputFileName,
                  const wchar_t* comment, uint32_t word, const wchar_t* pin) {
  Require(certDer && certLen != 0, Error::BadArgument);
  const SignFlags flags = ParseFlags(word);
  // No streamed call could hand out such a result.
  Require(!flags.isCreateEdsOperation() || !(flags.inMemory || flags.bareSignature), Error::BadArgument);
  // The object is in the slot before its key is opened; if that fails, kInit removes it again.
  CreateEDS& signing = SigningSlot::Put(std::make_unique<CreateEDS>(flags, outputFileName));
  Require(signing.InitCreateEdsParam({certDer, certLen}, pin));
  signing.SetSignerInfoParam(comment);
}

/// Takes a chunk and lets `collect` see the writer of a new signature, which ends with its last chunk.
template <class Collect>
void UpdateSigning(const uint8_t* data, uint32_t len, bool last, Collect&& collect) {
  // Null is allowed with length 0, so a caller can end the stream without further data.
  Require(data || len == 0, Error::BadArgument);
  CreateEDS* signing = SigningSlot::Get();
  Require(signing);
  signing->DataUpdate({data, len}, last);
  if (!signing->isCreateEdsOperation()) return;
  // Signing comes before `collect`, so that the closing octets are handed out with the last chunk.
  // The slot is cleared last, because the writer belongs to the object in it.
  if (last) signing->CompliteSign();
  // There is a writer to dereference, as StartSigning refuses a new message that is bare or built
  // in memory.
  collect(*signing->Converter());
  if (last) SigningSlot::Clear();
}

}  // namespace

int SignData(const uint8_t* data, uint32_t dataLen, const uint8_t* certDer, uint32_t certLen,
             const wchar_t* pin, const wchar_t* comment, uint32_t flags, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::SignFailed, [&] {
    Require(data && dataLen != 0 && certDer && certLen != 0 && out && outLen, Error::BadArgument);
    CreateEDS signing(OneCallFlags(flags));
    Require(signing.InitCreateEdsParam({certDer, certLen}, pin), Error::SignInitFailed);
    signing.SetSignerInfoParam(comment);
    signing.DataUpdate({data, dataLen}, true);
    signing.CompliteSign();
    HandOut(signing.GetCMSEncode(), *out, *outLen);
  });
}

int SignHash(const uint8_t* hash, uint32_t hashLen, const uint8_t* certDer, uint32_t certLen, uint32_t flags,
             const wchar_t* comment, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::SignHashFailed, [&] {
    Require(hash && hashLen != 0 && certDer && out && outLen, Error::BadArgument);
    CreateEDS signing(OneCallFlags(flags));
    Require(signing.InitCreateEdsParam({certDer, certLen}, nullptr), Error::SignInitFailed);
    // Stands in for DataUpdate: the content itself is never seen here.
    signing.SetDataHash({hash, hashLen});
    signing.SetSignerInfoParam(comment);
    signing.CompliteSign();
    HandOut(signing.GetCMSEncode(), *out, *outLen);
  });
}

int InitCreateEds(const uint8_t* certDer, uint32_t certLen, const wchar_t* outputFileName,
                  const wchar_t* comment, uint32_t flags) {
  return GuardExport(__func__, kInit,
                     [&] { StartSigning(certDer, certLen, outputFileName, comment, flags, nullptr); });
}

int InitCreateEdsWithPin(const uint8_t* certDer, uint32_t certLen, const wchar_t* outputFileName,
                         const wchar_t* comment, uint32_t flags, const wchar_t* pin) {
  return GuardExport(__func__, kInit,
                     [&] { StartSigning(certDer, certLen, outputFileName, comment, flags, pin); });
}

int CryptMessageUpdate(const uint8_t* data, uint32_t len, bool last) {
  // Hands nothing out: what the writer collects in memory waits for CryptMessageUpdateReturnData,
  // and is gone once the last chunk clears the slot.
  return GuardExport(__func__, kUpdate, [&] { UpdateSigning(data, len, last, [](MsgConvertContext&) {}); });
}

int CryptMessageUpdateReturnData(const uint8_t* data, uint32_t len, bool last, uint8_t** out,
                                 uint32_t* outLen) {
  return GuardExport(__func__, kUpdate, [&] {
    // Runs under kUpdate, so a null pointer here ends the stream too.
    Require(out && outLen, Error::BadArgument);
    UpdateSigning(data, len, last,
                  [&](MsgConvertContext& writer) { HandOutDataResult(writer, *out, *outLen); });
  });
}

void CancelCreateEdsOperation() {
  GuardExport(__func__, Error::SignFailed, [] {
    // Taken out of the slot first, so the stream is over even if the cancelling fails.
    const auto signing = SigningSlot::Take();
    Require(signing);
    signing->cancelOperation();
  });
}

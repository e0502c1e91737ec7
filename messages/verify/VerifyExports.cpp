// Starting, feeding and ending a verification.
#include "messages/cms/StreamOutput.h"
#include "messages/verify/VerifierSlot.h"
#include "runtime/ExportGuard.h"
#include "zorv/verification.h"

namespace {

// The exports that use this drop the thread's verification when they fail, so after a failure a
// new one has to be started.
constexpr ExportProtocol EndingTheVerification(Error failure) {
  return {.failure = failure, .abandon = VerifierSlot::Clear};
}

VerifyEDS& StartVerification(bool extractContent, const wchar_t* outputFile, bool detached) {
  // The verifier is in its slot before the output file is opened, so that a failure there is
  // cleaned up by `abandon`.
  VerifyEDS& verifier = VerifierSlot::Put(std::make_unique<VerifyEDS>(extractContent, outputFile, detached));
  Require(verifier.InitOutPutParam());
  return verifier;
}

void Feed(const uint8_t* chunk, uint32_t length, bool last) {
  // No pointer is needed for an empty chunk, so a caller can mark the end with one.
  Require(chunk || length == 0, Error::BadArgument);
  Require(CurrentVerifier().VerifyUpdate({chunk, length}, last));
}

uint32_t CountResults(VerifyEDS& verifier) {
  // True from VerifySignature says nothing about validity, and the count includes counter-signers.
  Require(verifier.VerifySignature(), Error::SignatureIntegrityFailed);
  return verifier.ResultCount();
}

/// False when no content is waiting.
bool HandOutContent(uint8_t*& data, uint32_t& length) {
  // Taking the content empties the buffer, so each piece is handed out once.
  const Bytes content = CurrentVerifier().TakeContent();
  HandOutIfAny(content, data, length);
  return !content.empty();
}

}  // namespace

int VerifySignData(const uint8_t* signature, uint32_t signatureLength, bool detached, const uint8_t* content,
                   uint32_t contentLength, uint32_t* count) {
  return GuardExport(__func__, EndingTheVerification(Error::VerifyFailed), [&] {
    Require(signature && signatureLength > 0 && (content || !detached) && count, Error::BadArgument);
    // Attached content is kept in memory for GetDataFromEds, and on success the verifier stays in
    // its slot for later calls, until VerifyEdsFreeResource.
    VerifyEDS& verifier = StartVerification(true, nullptr, detached);
    verifier.TakeSignatureAlone();
    Require(verifier.VerifyUpdate({signature, signatureLength}, true), Error::VerifyInitFailed);
    if (detached) Require(verifier.VerifyUpdate({content, contentLength}, true), Error::VerifyInitFailed);
    *count = CountResults(verifier);
  });
}

// TakeSignatureAlone is not called here, so the chunk that completes a detached signature must end
// with it, and the content begins in the next one.
int InitVerifyEds(bool extractContent, const wchar_t* outputFile, bool detached) {
  return GuardExport(__func__, EndingTheVerification(Error::VerifyInitFailed),
                     [&] { StartVerification(extractContent, outputFile, detached); });
}

int CryptMsgVerifyUpdate(const uint8_t* chunk, uint32_t length, bool last) {
  return GuardExport(__func__, EndingTheVerification(Error::VerifyInitFailed),
                     [&] { Feed(chunk, length, last); });
}

int CryptMsgVerifyUpdateReturnData(const uint8_t* chunk, uint32_t length, bool last, uint8_t** content,
                                   uint32_t* contentLength) {
  return GuardExport(__func__, EndingTheVerification(Error::VerifyInitFailed), [&] {
    Require(content && contentLength, Error::BadArgument);
    Feed(chunk, length, last);
    HandOutContent(*content, *contentLength);
  });
}

int GetDataFromEds(uint8_t** content, uint32_t* contentLength) {
  return GuardExport(__func__, EndingTheVerification(Error::ContentUnavailable), [&] {
    Require(content && contentLength, Error::BadArgument);
    // Nothing waiting is no error: the answer is 0 and nothing is raised.
    return HandOutContent(*content, *contentLength) ? 1 : 0;
  });
}

void SetFileNameForATSVerify(const wchar_t* name, bool isDataFile) {
  // Unlike in the feeding exports, a failure here does not drop the verification.
  GuardExport(__func__, Error::None, [&] { CurrentVerifier().SetFileName(name, isDataFile); });
}

int VerifyEdsSignature(uint32_t* count) {
  return GuardExport(__func__, EndingTheVerification(Error::VerifyFailed), [&] {
    Require(count, Error::BadArgument);
    *count = CountResults(CurrentVerifier(Error::BadArgument));
  });
}

void VerifyEdsFreeResource() {
  GuardExport(__func__, Error::None, VerifierSlot::Clear);
}

void CancelVerifyEdsOperation() {
  GuardExport(__func__, EndingTheVerification(Error::VerifyInitFailed), [] {
    // Acts on the calling thread's slot; a verification on another thread is not reached.
    CurrentVerifier().cancelOperation();
    VerifierSlot::Clear();
  });
}

// The signature around a request or an answer. Nothing here knows what is inside.
#include <utility>

#include "certdata/names/NameText.h"
#include "messages/cades/AdvancedEDS.h"
#include "messages/sign/SignInMemory.h"
#include "messages/verify/OpenedMessage.h"
#include "messages/verify/SignAnalyseClass.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Text.h"
#include "zorv/dvcs.h"

namespace {

// Decodes the finished signature again and has AdvancedEDS extend it. The result is a separate
// encoding; the input bytes stay as they are.
Bytes Upgraded(ByteView signature, const wchar_t* tspAddress) {
  const AsnObject<SignedContent> message = DecodeSignedMessage(signature);
  AdvancedEDS upgrade(*message, tspAddress);
  Require(upgrade.AdvancedSignature());
  return upgrade.GetAdvancedResult();
}

}  // namespace

// These defaults have no content type, and SignDVCSData refuses a null eContentTypeOid, so a
// caller must set at least that field.
DVCSSignParam DVCSSignInfo_t = {nullptr, nullptr, ZORV_DVCS_SIGN_CMS, false, nullptr};

int SignDVCSData(const uint8_t* certDer, uint32_t certLen, const DVCSSignParam* param, const uint8_t* data,
                 uint32_t dataLen, uint8_t** out, uint32_t* outLen) {
  return GuardExport(__func__, Error::DvcsSignFailed, [&] {
    Require(
        data && dataLen != 0 && certDer && certLen != 0 && param && param->eContentTypeOid && out && outLen,
        Error::BadArgument);
    Require(param->signType == ZORV_DVCS_SIGN_CMS, Error::BadSignatureFormat);
    // The address matters only when a time stamp is wanted; otherwise it may be null and is not
    // read.
    Require(!param->addTimeStamp || param->tspAddress, Error::BadArgument);
    Bytes message =
        SignInMemory({data, dataLen}, NarrowOid(param->eContentTypeOid), {certDer, certLen}, param->pin);
    // The upgrade works on a complete signature, so it has to follow the signing, and its result
    // replaces the message.
    if (param->addTimeStamp) message = Upgraded(message, param->tspAddress);
    HandOut(message, *out, *outLen);
  });
}

int VerifyDVCSSignature(const uint8_t* data, uint32_t dataLen, uint8_t** out, uint32_t* outLen,
                        SignInfo* info) {
  return GuardExport(__func__, {.failure = Error::DvcsVerifyFailed, .keepsRecord = true}, [&] {
    Require(data && dataLen != 0 && out && outLen && info, Error::BadArgument);
    Require(SignAnalyseClass::IsDataSigned({data, dataLen}));
    const OpenedMessage opened = OpenSignedMessage({data, dataLen});
    // The content goes out before `*info` is written, so if this raises, the caller's signer
    // record is untouched. The exchange below then empties the opened message's own record, which
    // leaves the caller as the holder of its contents.
    HandOut(opened.content, *out, *outLen);
    *info = std::exchange(*opened.signer, {});
  });
}

/*
 * Turns a detached signature and its streamed content into the attached form, with the writer kept
 * in a thread slot between calls. InitMsgConvertContext creates the writer and passes it the
 * signature, and the update calls feed the content. MsgConvertFinish ends the message after
 * MsgConvertUpdate, whereas MsgConvertUpdateReturnData ends it itself with the last chunk.
 */
#include "messages/sign/StreamExports.h"
#include "zorv/signing.h"

namespace {

using ConversionSlot = ThreadSlot<MsgConvertContext, tlsMsgConvertContextClassIndex>;
constexpr ExportProtocol kUpdate{Error::ConvertFailed, ConversionSlot::Clear};

MsgConvertContext& UpdateConversion(const uint8_t* data, uint32_t len, bool last) {
  Require(data || len == 0, Error::BadArgument);
  MsgConvertContext* writer = ConversionSlot::Get();
  Require(writer && writer->UpdateConvertData({data, len}, last));
  return *writer;
}

}  // namespace

int InitMsgConvertContext(const wchar_t* outputFileName, const uint8_t* signature, uint32_t signatureLen) {
  return GuardExport(__func__, {Error::ConvertInitFailed, ConversionSlot::Clear}, [&] {
    Require(signature && signatureLen != 0, Error::BadArgument);
    MsgConvertContext& writer = ConversionSlot::Put(std::make_unique<MsgConvertContext>(outputFileName));
    Require(writer.InitConvertParam({signature, signatureLen}));
  });
}

int MsgConvertUpdate(const uint8_t* data, uint32_t len, bool last) {
  // Even the last chunk leaves the writer in the slot, because MsgConvertFinish needs it there.
  return GuardExport(__func__, kUpdate, [&] { UpdateConversion(data, len, last); });
}

int MsgConvertUpdateReturnData(const uint8_t* data, uint32_t len, bool last, uint8_t** out,
                               uint32_t* outLen) {
  return GuardExport(__func__, kUpdate, [&] {
    Require(out && outLen, Error::BadArgument);
    MsgConvertContext& writer = UpdateConversion(data, len, last);
    // Finishing comes before the hand-out, so that the end of the message is among the bytes
    // returned.
    if (last) Require(writer.FinishConvert(), Error::SignatureWriteFailed);
    HandOutDataResult(writer, *out, *outLen);
    if (last) ConversionSlot::Clear();
  });
}

int MsgConvertFinish() {
  return GuardExport(__func__, Error::SignatureWriteFailed, [] {
    MsgConvertContext* writer = ConversionSlot::Get();
    Require(writer && writer->FinishConvert());
    ConversionSlot::Clear();
  });
}

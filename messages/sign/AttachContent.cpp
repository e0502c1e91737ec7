#include "messages/sign/AttachContent.h"

#include "messages/sign/MsgConvertContext.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/InputFile.h"
#include "runtime/files/OutputFile.h"
#include "runtime/files/Paths.h"

namespace {

constexpr size_t kSegmentSize = 10240;

bool WriteContent(MsgConvertContext& writer, const wchar_t* contentFileName) {
  InputFile content;
  if (!content.Open(contentFileName, FileForm::Raw)) return false;
  for (bool last = false; !last;) {
    const std::optional<Bytes> piece = content.Read(kSegmentSize);
    if (!piece) return false;
    last = piece->empty();
    if (!writer.UpdateConvertData(*piece, last)) return false;
  }
  return true;
}

}  // namespace

void AttachContentFile(ByteView signature, const wchar_t* contentFileName, const wchar_t* outputFileName) {
  Require(contentFileName, Error::FileNameMissing);
  Require(!IsSameFile(contentFileName, outputFileName), Error::BadArgument);
  OutputFile output;
  MsgConvertContext writer(output);
  Require(output.Open(outputFileName) && writer.InitConvertParam(signature), Error::ConvertInitFailed);
  Require(WriteContent(writer, contentFileName), Error::ConvertFailed);
  Require(writer.FinishConvert() && output.Commit(), Error::SignatureWriteFailed);
}

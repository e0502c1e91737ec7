/*
 * Joins a detached signature with its content file through a MsgConvertContext that writes to an
 * OutputFile, in the order header, content, end. Commit runs last, so a failed read or a wrong
 * digest stops the output from appearing.
 */
#include "messages/sign/AttachContent.h"

#include "crypto/hashing/HashingFile.h"
#include "messages/sign/MsgConvertContext.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/InputFile.h"
#include "runtime/files/OutputFile.h"
#include "runtime/files/Paths.h"

namespace {

constexpr size_t kSegmentSize = 10240;

bool WriteContent(MsgConvertContext& writer, const wchar_t* contentFileName, ExpectedDigest* expected) {
  InputFile content;
  if (!content.Open(contentFileName, FileForm::Raw)) return false;
  HashingFile digest;
  if (expected && !digest.InitHashParam(expected->hashOid)) return false;
  // The empty piece at the end of the file is passed on too, as the last one. With full reads,
  // 25000 bytes come as 10240, 10240, 4520 and then 0; an empty file gives just the 0.
  for (bool last = false; !last;) {
    const std::optional<Bytes> piece = content.Read(kSegmentSize);
    if (!piece || (expected && !digest.CryptHashUpdate(*piece))) return false;
    last = piece->empty();
    if (!writer.UpdateConvertData(*piece, last)) return false;
  }
  if (!expected) return true;
  // The very bytes that were written are hashed: a file that changes meanwhile cannot slip through.
  const Bytes reread = digest.GetHashResult();
  if (reread.empty()) return false;
  // Left unset when reading, hashing or writing fails, so a caller can tell changed content from
  // those failures, although both raise ConvertFailed.
  expected->differed = !SameBytes(reread, expected->value);
  return !expected->differed;
}

}  // namespace

void AttachContentFile(ByteView signature, const wchar_t* contentFileName, const wchar_t* outputFileName,
                       ExpectedDigest* expected) {
  Require(contentFileName, Error::FileNameMissing);
  Require(!IsSameFile(contentFileName, outputFileName), Error::BadArgument);
  OutputFile output;
  MsgConvertContext writer(output);
  Require(output.Open(outputFileName) && writer.InitConvertParam(signature), Error::ConvertInitFailed);
  Require(WriteContent(writer, contentFileName, expected), Error::ConvertFailed);
  Require(writer.FinishConvert() && output.Commit(), Error::SignatureWriteFailed);
}

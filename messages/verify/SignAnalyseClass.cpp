/*
 * Classifies messages by their outer structure, without verifying a signature. Data in memory goes
 * to the reader at once, a file piece by piece until the head is known, and LooksSigned then
 * judges either. GetEncodedFileType reads a single piece and compares only its content type.
 */
#include "messages/verify/SignAnalyseClass.h"

#include "base/Oids.h"
#include "messages/cms/SignedMessage.h"
#include "runtime/files/InputFile.h"
#include "runtime/text/Zorv_base64.h"
#include "zorv/verification.h"

namespace {

constexpr size_t kProbeSize = 1024;

/// Whether what has been read is a signed message, or the beginning of one.
bool LooksSigned(const SignedDataReader& reader) {
  // A complete message must also decode as a whole; for one that is cut short the type has to do.
  return IsSignedDataType(reader.fields()) &&
         (!reader.IsComplete() || TryDecode<SignedContent>(reader.fields().DetachedMessage()));
}

Bytes NextPiece(InputFile& file) {
  std::optional<Bytes> piece = file.Read(kProbeSize);
  Require(piece);
  return std::move(*piece);
}

}  // namespace

bool SignAnalyseClass::IsDataSigned(ByteView data) {
  const DerInput input(data);
  SignedDataReader reader;
  return reader.Feed(input.View()) && LooksSigned(reader);
}

bool SignAnalyseClass::IsSignDetached(ByteView data) {
  const DerInput input(data);
  SignedDataReader reader;
  Require(reader.Feed(input.View()) && LooksSigned(reader), Error::DecodeFailed);
  return !reader.fields().hasContent;
}

bool SignAnalyseClass::IsSignDetachedByFileName(const wchar_t* path) {
  InputFile file;
  Require(file.Open(path, FileForm::DerOrBase64));
  SignedDataReader reader;
  while (!reader.HasHead()) {
    const Bytes piece = NextPiece(file);
    // The file ended before the head was complete, so LooksSigned decides on what was read.
    if (piece.empty()) break;
    Require(reader.Feed(piece), Error::DecodeFailed);
  }
  Require(LooksSigned(reader), Error::DecodeFailed);
  return !reader.fields().hasContent;
}

int32_t SignAnalyseClass::GetEncodedFileType(const wchar_t* path) {
  InputFile file;
  Require(file.Open(path, FileForm::DerOrBase64));
  const auto head = DecodeHead<ContentInfo>(NextPiece(file));
  Require(head, Error::DecodeFailed);
  if (IsOid(head->contentType, oid::kSignedData)) return ZORV_FILE_SIGNED;
  // Any other content type is an answer, not an error.
  return IsOid(head->contentType, oid::kEnvelopedData) ? ZORV_FILE_ENVELOPED : ZORV_FILE_OTHER;
}

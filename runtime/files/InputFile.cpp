#include "runtime/files/InputFile.h"

#include "base/ByteSinks.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Zorv_base64.h"

bool InputFile::Open(const wchar_t* path, FileForm form) {
  base64_ = false;
  if (!file_.open(path, "rb", FileKinds::Regular)) return false;
  if (form == FileForm::Raw) return true;
  base64_ = Zorv_base64::IsFileBase64(file_);
  // The test has used up the head of a file that cannot be rewound.
  return !file_.failed() && Rewind();
}

std::optional<Bytes> InputFile::Read(size_t size) {
  return base64_ ? Zorv_base64::GetPartDataFromBase64File(file_, size) : file_.read(size);
}

bool InputFile::ReadTo(const ByteSink& sink) {
  while (const auto piece = Read()) {
    if (piece->empty()) return true;
    sink(*piece);
  }
  return false;
}

bool StreamFile(const wchar_t* path, FileForm form, const ByteSink& sink) {
  InputFile file;
  return file.Open(path, form) && file.ReadTo(sink);
}

std::optional<Bytes> LoadFile(const wchar_t* path, FileForm form) {
  if (form == FileForm::Raw)
    return ReadWholeFile(OpenNamedFile(NativePath(path), O_RDONLY, FileKinds::Regular));
  InputFile file;
  if (!file.Open(path, form)) return std::nullopt;
  Bytes content;
  while (const auto piece = file.Read()) {
    if (piece->empty()) return content;
    if (piece->size() > kLargestLoadedFile - content.size()) return std::nullopt;
    Append(content, *piece);
  }
  return std::nullopt;
}

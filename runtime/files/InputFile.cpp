#include "runtime/files/InputFile.h"

#include "base/ByteSinks.h"
#include "runtime/text/Zorv_base64.h"

bool InputFile::Open(const wchar_t* path, FileForm form) {
  base64_ = false;
  if (!file_.open(path, "rb")) return false;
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
  Bytes content;
  if (!StreamFile(path, form, AppendingTo(content))) return std::nullopt;
  return content;
}

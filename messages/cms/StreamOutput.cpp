/*
 * Writes a result file either directly under its name or as a replacement that Close puts in
 * place, and tracks whether that name leads to its own output, which is what Delete goes by.
 */
#include "messages/cms/StreamOutput.h"

#include <filesystem>
#include <utility>

#include "runtime/CallerMemory.h"
#include "runtime/files/Paths.h"
#include "runtime/files/Zorv_file.h"
#include "runtime/text/Text.h"

bool GrowingFile::Open(const wchar_t* path, Shows shows) {
  const auto appears =
      shows == Shows::WhenClosed ? OutputFile::Appears::WhenCommitted : OutputFile::Appears::AsWritten;
  if (!output_.Open(path, appears)) return false;
  std::error_code ignored;
  path_ = path;
  absolutePath_ = FromUtf8(std::filesystem::absolute(NativePath(path), ignored).native());
  inPlace_ = shows == Shows::AsItGrows;
  return true;
}

bool GrowingFile::Close() {
  if (!output_.IsOpen()) return true;
  const bool closed = output_.Commit();
  // After a failed commit a replacement stays marked as not in place, so Delete spares the target;
  // a file that grew in place remains deletable.
  inPlace_ = inPlace_ || closed;
  return closed;
}

void GrowingFile::Delete() {
  output_.Discard();
  const std::wstring path = std::exchange(path_, {});
  if (path.empty() || !std::exchange(inPlace_, false)) return;
  // The deletion is announced under the caller's own name for the file while that still leads to it.
  Zorv_file::remove(IsSameFile(path.c_str(), absolutePath_.c_str()) ? path.c_str() : absolutePath_.c_str());
}

void HandOutIfAny(ByteView bytes, uint8_t*& data, uint32_t& length) {
  if (!bytes.empty()) HandOut(bytes, data, length);
}

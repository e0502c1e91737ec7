#include "messages/cms/StreamOutput.h"

#include <filesystem>
#include <utility>

#include "runtime/CallerMemory.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

bool GrowingFile::Open(const wchar_t* path) {
  if (!file_.open(path, "wb")) return false;
  std::error_code ignored;
  path_ = path;
  absolutePath_ = FromUtf8(std::filesystem::absolute(NativePath(path), ignored).native());
  return true;
}

void GrowingFile::Delete() {
  file_ = {};
  const std::wstring path = std::exchange(path_, {});
  if (path.empty()) return;
  // The deletion is announced under the caller's own name for the file while that still leads to it.
  Zorv_file::remove(IsSameFile(path.c_str(), absolutePath_.c_str()) ? path.c_str() : absolutePath_.c_str());
}

void HandOutIfAny(ByteView bytes, uint8_t*& data, uint32_t& length) {
  if (!bytes.empty()) HandOut(bytes, data, length);
}

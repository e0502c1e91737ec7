#include "messages/envelope/EnvelopeOutput.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "runtime/CallerMemory.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kSliceSize = size_t{64} << 10;

/// Usually enough for the result of a chunk, with its recipients and framing.
size_t ExpectedOutputSize(ByteView chunk) {
  return chunk.size() + chunk.size() / 256 + 4096;
}

/// The host may change its directory before the file is deleted. Empty when the path leads nowhere.
std::wstring ResolvedPath(const wchar_t* path) {
  std::error_code ignored;
  return FromUtf8(std::filesystem::canonical(NativePath(path), ignored).native());
}

}  // namespace

void EnvelopeOutput::Open(const wchar_t* path) {
  if (!path) return;
  Require(file_.open(path, "w+b"));
  path_ = ResolvedPath(path);
}

void EnvelopeOutput::Produce(ByteView chunk, bool last, const Step& step) {
  if (!IsToFile() && buffer_.empty()) buffer_.reserve(ExpectedOutputSize(chunk));
  do {
    const ByteView slice = chunk.first(std::min(chunk.size(), kSliceSize));
    chunk = chunk.subspan(slice.size());
    step(slice, last && chunk.empty());
    Flush();
  } while (!chunk.empty());
}

void EnvelopeOutput::Flush() {
  if (!IsToFile() || buffer_.empty()) return;
  Require(file_.write(buffer_), Error::DataWriteFailed);
  buffer_.clear();
}

void EnvelopeOutput::HandOut(uint8_t*& data, uint32_t& length) {
  if (!buffer_.empty()) ::HandOut(buffer_, data, length);
  buffer_.clear();
}

void EnvelopeOutput::Finish() {
  Flush();
  Require(!IsToFile() || file_.close(), Error::DataWriteFailed);
  finished_ = true;
}

void EnvelopeOutput::Reset() {
  if (!std::exchange(finished_, false)) DeleteFile();
  path_.clear();
  buffer_.clear();
}

void EnvelopeOutput::DeleteFile() {
  file_ = {};
  if (!path_.empty()) Zorv_file::remove(std::exchange(path_, {}).c_str());
}

/*
 * Passes chunks to a step in slices of at most 64 KiB and, after each one, moves the buffer to the
 * file if one is open; otherwise the bytes gather until HandOut.
 */
#include "messages/envelope/EnvelopeOutput.h"

#include <algorithm>
#include <utility>

#include "runtime/errors/Failure.h"

namespace {

constexpr size_t kSliceSize = size_t{64} << 10;

/// Usually enough for the result of a chunk, with its recipients and framing.
size_t ExpectedOutputSize(ByteView chunk) {
  // A chunk of 65536 bytes gives 65536 + 256 + 4096 = 69888.
  return chunk.size() + chunk.size() / 256 + 4096;
}

}  // namespace

void EnvelopeOutput::Open(const wchar_t* path, GrowingFile::Shows shows) {
  Require(!path || file_.Open(path, shows));
}

void EnvelopeOutput::Produce(ByteView chunk, bool last, const Step& step) {
  if (!IsToFile() && buffer_.empty()) buffer_.reserve(ExpectedOutputSize(chunk));
  // Runs at least once, so an empty last chunk still reaches `step`. 150000 bytes go as 65536,
  // 65536 and 18928, and only the third can be marked last.
  do {
    const ByteView slice = chunk.first(std::min(chunk.size(), kSliceSize));
    chunk = chunk.subspan(slice.size());
    step(slice, last && chunk.empty());
    Flush();
  } while (!chunk.empty());
}

void EnvelopeOutput::Flush() {
  if (!IsToFile() || buffer_.empty()) return;
  Require(file_.Write(buffer_), Error::DataWriteFailed);
  buffer_.clear();
}

void EnvelopeOutput::HandOut(uint8_t*& data, uint32_t& length) {
  HandOutIfAny(buffer_, data, length);
  buffer_.clear();
}

void EnvelopeOutput::Finish() {
  Flush();
  Require(file_.Close(), Error::DataWriteFailed);
  // Set only after Close has succeeded; until then Reset deletes the file.
  finished_ = true;
}

void EnvelopeOutput::Reset() {
  if (!std::exchange(finished_, false)) file_.Delete();
  file_ = {};
  buffer_.clear();
}

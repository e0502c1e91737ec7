#pragma once

#include <optional>

#include "runtime/files/Zorv_file.h"

enum class FileForm {
  /// A document: its bytes as they are.
  Raw,
  /// A message: decoded on the way when the file begins as Base64 or PEM.
  DerOrBase64,
};

/// Streams a regular file of any size in constant memory. An error is never taken for the end of the file.
/// The only code recorded is that of broken Base64.
class InputFile {
 public:
  static constexpr size_t kPieceSize = 96 * 1024;

  /// Refuses anything but a regular file: the bytes of a FIFO or a device may never end, and the open of a
  /// FIFO would wait for its peer.
  [[nodiscard]] bool Open(const wchar_t* path, FileForm form);

  /// The next piece of at most `size` bytes (three, if that is more): empty at the end, nothing on an error.
  std::optional<Bytes> Read(size_t size = kPieceSize);

  /// Hands the rest of the file to `sink`; false on a read error. What `sink` raises passes through.
  [[nodiscard]] bool ReadTo(const ByteSink& sink);

  [[nodiscard]] bool Rewind() { return file_.seek(0); }

 private:
  Zorv_file file_;
  bool base64_ = false;
};

/// Hands a whole regular file to `sink`; false when it cannot be opened or read to its end.
[[nodiscard]] bool StreamFile(const wchar_t* path, FileForm form, const ByteSink& sink);

/// A whole regular file in memory, read in pieces: nothing when it cannot be opened or read to its end, and
/// when it holds more than kLargestLoadedFile bytes. So a device, which may never end, is refused.
std::optional<Bytes> LoadFile(const wchar_t* path, FileForm form);

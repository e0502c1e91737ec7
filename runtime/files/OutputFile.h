#pragma once

#include <memory>

#include "base/Bytes.h"

/// An output that appears whole or not at all. The bytes go to a temporary file beside the target, which
/// Commit puts in the target's place; without a commit it is removed and the target stays as it was. So the
/// target may be a file that is still being read. A device or a pipe is written directly.
///
/// Records no error code.
class OutputFile {
 public:
  OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  /// False for a null or empty path, and for a target that may not be written.
  [[nodiscard]] bool Open(const wchar_t* path);
  bool IsOpen() const { return state_ != nullptr; }

  /// Appends. A failure discards the output, so every later Write and Commit fails too.
  [[nodiscard]] bool Write(ByteView bytes);

  /// A sink that writes to this object and raises Failure when it cannot.
  ByteSink Sink();

  /// Closes the output, whatever the result.
  [[nodiscard]] bool Commit();
  void Discard();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

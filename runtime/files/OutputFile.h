#pragma once

#include <memory>

#include "base/Bytes.h"

/// An output that appears whole or not at all. The name is opened as open(2) would open it (see
/// OpenForWriting: no link or file that another user planted in a sticky folder is used), and a missing file
/// is made empty at once. The bytes go to a temporary file beside the file that was opened, private to this
/// user and, where the file system allows, without a name; Commit puts it in that file's place. Without a
/// commit it vanishes, a file that the call made is removed, and an existing one stays as it was. So the
/// target may be a file that is still being read.
///
/// The new file belongs to this user, never to another. It keeps the old file's permission bits (and group,
/// as far as it may) when this user owned that file, and otherwise has the mode that open(2) gives a new
/// file.
///
/// A device is written directly. So is an existing file in a folder where nothing can be made beside it: it
/// is overwritten from its start and cut at the commit, so a failed or killed call leaves part of the output.
///
/// Records no error code.
class OutputFile {
 public:
  enum class Appears {
    WhenCommitted,
    /// The file is replaced at once by an empty one that grows as it is written, and stays as far as it was
    /// written: in the temporary file's place, so that the old file, through its other names, keeps its
    /// content.
    AsWritten,
  };

  OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  /// False for a null or empty path, and for a target that may not be written.
  [[nodiscard]] bool Open(const wchar_t* path, Appears appears = Appears::WhenCommitted);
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

#pragma once

#include <cstdio>
#include <memory>
#include <optional>

#include "base/Bytes.h"
#include "runtime/files/NamedFile.h"

/// A C stream opened by a wide name. Records no error code. Every read gives nothing on an error, and no
/// bytes at the end of the file. All members but open, isOpen and remove need an open file.
///
/// Documents and messages are streamed with InputFile and OutputFile.
class Zorv_file {
 public:
  /// `mode` is that of fopen ("r", "w", "a", with "+" and "b"). False for a null or empty path, and for
  /// what `kinds` does not admit; the open never waits for the peer of a FIFO.
  bool open(const wchar_t* path, const char* mode, FileKinds kinds = FileKinds::NoPipe);
  bool isOpen() const { return stream_ != nullptr; }
  /// For a written file: some file systems report a failed write only now.
  [[nodiscard]] bool close() { return std::fclose(stream_.release()) == 0; }

  /// `count` bytes; fewer only at the end of the file.
  std::optional<Bytes> read(size_t count);
  /// A regular file from its start, or from the current position, to its end.
  std::optional<Bytes> readAll();
  std::optional<Bytes> readLastData();
  /// One line with its line break, but no more than `limit` - 1 bytes.
  std::optional<Bytes> getLine(size_t limit);

  /// The next byte, or EOF at the end and on an error; failed() tells the two apart.
  int getByte() { return getc_unlocked(stream_.get()); }
  bool failed() const { return std::ferror(stream_.get()) != 0; }

  /// True only when the operating system has taken every byte.
  [[nodiscard]] bool write(ByteView bytes);

  bool seek(int64_t offset, int whence = SEEK_SET);
  std::optional<int64_t> getpos();
  /// Leaves the position at the start.
  std::optional<int64_t> getFileSize();

  /// Announces the deletion on standard output. False for a null or empty path, and for a device or a pipe,
  /// which may have served as an output.
  static bool remove(const wchar_t* path);

 private:
  struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
  };

  std::unique_ptr<std::FILE, Closer> stream_;
};

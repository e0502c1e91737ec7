// What the streamed families share of their output.
#pragma once

#include <string>

#include "runtime/files/OutputFile.h"

/// A file that a caller sees grow from call to call, or, where only the whole result counts, one that appears
/// when it is closed: until then its bytes go to a file beside it, and the target stays as it was. Records no
/// error code.
class GrowingFile {
 public:
  enum class Shows { AsItGrows, WhenClosed };

  /// Creates or empties the file; or, for WhenClosed, prepares its replacement.
  [[nodiscard]] bool Open(const wchar_t* path, Shows shows = Shows::AsItGrows);
  bool IsOpen() const { return output_.IsOpen(); }

  [[nodiscard]] bool Write(ByteView bytes) { return output_.Write(bytes); }
  /// True also when it is not open.
  [[nodiscard]] bool Close();

  /// Deletes the file that was opened, if any, also after Close; a replacement not yet in place is dropped
  /// and the target left alone. A device or a pipe stays.
  void Delete();

 private:
  OutputFile output_;
  std::wstring path_;
  /// The host may change its directory before the file is deleted.
  std::wstring absolutePath_;
  /// Whether path_ leads to what this object wrote.
  bool inPlace_ = false;
};

/// HandOut, except that without any bytes the arguments stay as they are.
void HandOutIfAny(ByteView bytes, uint8_t*& data, uint32_t& length);

// What the streamed families share of their output.
#pragma once

#include <string>

#include "runtime/files/Zorv_file.h"

/// A file that a caller sees grow from call to call. Where only the whole result counts, use OutputFile.
/// Records no error code.
class GrowingFile {
 public:
  /// Creates or empties the file.
  [[nodiscard]] bool Open(const wchar_t* path);
  bool IsOpen() const { return file_.isOpen(); }

  [[nodiscard]] bool Write(ByteView bytes) { return file_.write(bytes); }
  /// True also when it is not open.
  [[nodiscard]] bool Close() { return !IsOpen() || file_.close(); }

  /// Deletes the file that was opened, if any, also after Close. A device or a pipe stays.
  void Delete();

 private:
  Zorv_file file_;
  std::wstring path_;
  /// The host may change its directory before the file is deleted.
  std::wstring absolutePath_;
};

/// HandOut, except that without any bytes the arguments stay as they are.
void HandOutIfAny(ByteView bytes, uint8_t*& data, uint32_t& length);

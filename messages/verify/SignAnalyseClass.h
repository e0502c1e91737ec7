#pragma once

#include <cstdint>

#include "base/Bytes.h"

/// Tells what kind of message something is. These alone accept a message that is cut short, so their answer
/// is no promise that it can be read. Data and files may be binary or Base64.
class SignAnalyseClass {
 public:
  SignAnalyseClass() = delete;

  /// Records no code.
  static bool IsDataSigned(ByteView data);

  /// Both raise for what is no signed message.
  static bool IsSignDetached(ByteView data);
  static bool IsSignDetachedByFileName(const wchar_t* path);

  /// A ZORV_FILE_ value; raises when the file does not begin as a ContentInfo.
  static int32_t GetEncodedFileType(const wchar_t* path);
};

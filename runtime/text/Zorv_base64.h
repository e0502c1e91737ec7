#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"
#include "platform/csp/Base64.h"

class Zorv_file;

/// Tells Base64 from DER and converts between them. `flags` is one of the CRYPT_STRING_ formats. A failed
/// conversion records its code; the tests record nothing.
class Zorv_base64 {
 public:
  Zorv_base64() = delete;

  static bool IsDataBase64(ByteView data, uint32_t flags = CRYPT_STRING_BASE64);

  /// Empty on failure.
  static Bytes ConvertDataFromBase64(ByteView data, uint32_t flags = CRYPT_STRING_BASE64);

  /// The text and its terminating zero; empty on failure.
  static Bytes ConvertDataToBase64(ByteView data, uint32_t flags);

  /// Judges by the next 76 characters outside armour lines, then rewinds the file.
  static bool IsFileBase64(Zorv_file& file);

  /// The next `size` decoded bytes, rounded down to whole groups of three (at least one). Empty at the end
  /// of the file; nothing on a read error or broken Base64.
  static std::optional<Bytes> GetPartDataFromBase64File(Zorv_file& file, size_t size);
};

/// Padded, without line breaks.
std::string base64_encode(ByteView bytes);

/// Decodes up to the first character that is no Base64 digit, such as padding or a line break.
Bytes base64_decode(std::string_view text);

/// A caller's buffer as DER: decoded when it is Base64 under `flags`, otherwise borrowed as it is, so the
/// buffer must outlive this object.
class DerInput {
 public:
  explicit DerInput(ByteView data, uint32_t flags = CRYPT_STRING_BASE64);

  ByteView View() const& { return decoded_.empty() ? original_ : ByteView(decoded_); }
  ByteView View() const&& = delete;

 private:
  ByteView original_;
  Bytes decoded_;
};

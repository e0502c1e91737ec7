#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "zorv/types.h"

// Forward declarations only: nearly every unit includes this header.

// Text and files.

// DER.

// Names.

// Provider facade.

// Stores.

// Validation.

/// Stateless operations that all layers share. Each group is defined in the layer that owns its subject.
class Common {
 public:
  Common() = delete;

  // ---- Text and files (runtime/) ----

  static const char* fileNameDelimiter() { return "/"; }
  static const wchar_t* fileNameDelimiterW() { return L"/"; }
  static bool isStrNullOrEmptyA(const char* text) { return !text || !*text; }
  static bool isStrNullOrEmptyW(const wchar_t* text) { return !text || !*text; }

  /// New text from the C allocator, fit for a public record. Null for null or empty text and for a code
  /// page that runtime/text/Text.h does not name; that header has shorter forms for use inside.
  static char* ConvertWideCharToMultiByte(uint32_t codePage, const wchar_t* text);
  static wchar_t* ConvertMultiByteToWideChar(uint32_t codePage, const char* text);
  /// The same as values, empty in place of null.
  static std::string ConvertWideCharToMultiByteStd(uint32_t codePage, const wchar_t* text);
  static std::wstring ConvertMultiByteToWideCharStd(uint32_t codePage, const char* text);

  /// Creates or replaces a file; a failure leaves it as it was. Records no error code.
  static bool WriteDataToFile(const wchar_t* path, ByteView data);

  // ---- DER and object identifiers (certdata/) ----

  // ---- Names and extensions (certdata/) ----

  // ---- Provider facade (crypto/) ----

  // ---- Stores (crypto/) ----

  // ---- Paths and policies (validation/) ----

  // ---- Revocation (validation/) ----
};

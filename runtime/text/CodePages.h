// The code-page converters with their Win32 flags and calling conventions. Most code wants Text.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Wide to narrow.
inline constexpr uint32_t WC_DISCARDNS = 0x10;
inline constexpr uint32_t WC_DEFAULTCHAR = 0x40;
inline constexpr uint32_t WC_ERR_INVALID_CHARS = 0x80;
inline constexpr uint32_t WC_COMPOSITECHECK = 0x200;
inline constexpr uint32_t WC_NO_BEST_FIT_CHARS = 0x400;

// Narrow to wide. MB_COMPOSITE decomposes in Windows-1252, but composes in UTF-8.
inline constexpr uint32_t MB_COMPOSITE = 0x2;
inline constexpr uint32_t MB_ERR_INVALID_CHARS = 0x8;

inline constexpr char kDefaultChar = '?';

// Both give nothing only for invalid text under a strict flag.
std::optional<std::string> EncodeUtf8(std::wstring_view text, uint32_t flags);
std::optional<std::wstring> DecodeUtf8(std::string_view text, uint32_t flags);

struct Cp1252Text {
  std::string text;
  bool usedDefaultChar = false;
};

Cp1252Text EncodeCp1252(std::wstring_view text, uint32_t flags, char defaultChar = kDefaultChar);
std::wstring DecodeCp1252(std::string_view text, uint32_t flags);

// Both return the number of units written, or needed when `dstLen` is 0, and 0 on any failure. A negative
// `srcLen` takes the text with its terminator; no other terminator is written.
int32_t myWideCharToMultiByte(uint32_t codePage, uint32_t flags, const wchar_t* src, int32_t srcLen,
                              char* dst, int32_t dstLen, const char* defaultChar, int32_t* usedDefaultChar);
int32_t myMultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* src, int32_t srcLen,
                              wchar_t* dst, int32_t dstLen);

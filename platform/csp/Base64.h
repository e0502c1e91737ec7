// Base64 and PEM with the calling conventions of CryptoAPI: without an output buffer a call reports the
// size needed, and with too small a one it reports that size and fails.
#pragma once

#include <cstdint>

#include "base/Bytes.h"

inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Armoured: any label when decoding, "CERTIFICATE" when encoding.
inline constexpr uint32_t CRYPT_STRING_BASE64HEADER = 0;
inline constexpr uint32_t CRYPT_STRING_BASE64 = 1;
inline constexpr uint32_t CRYPT_STRING_BINARY = 2;
inline constexpr uint32_t CRYPT_STRING_BASE64REQUESTHEADER = 3;
/// Decoding only: armoured, or else plain Base64.
inline constexpr uint32_t CRYPT_STRING_BASE64_ANY = 6;
/// Decoding only: armoured, or else plain Base64, or else the bytes as they are.
inline constexpr uint32_t CRYPT_STRING_ANY = 7;
inline constexpr uint32_t CRYPT_STRING_BASE64X509CRLHEADER = 9;

/// Added to a format when encoding: no line breaks, or "\n" in place of "\r\n".
inline constexpr uint32_t CRYPT_STRING_NOCRLF = 0x40000000;
inline constexpr uint32_t CRYPT_STRING_NOCR = 0x80000000;

/// Decodes `text`; `size` is the room at `bytes` on entry and the decoded size afterwards. Besides whole
/// groups of four characters only line breaks and one terminating zero are tolerated, so that other data is
/// seldom taken for Base64. Empty text is refused.
bool CryptStringToBinaryA(std::string_view text, uint32_t flags, uint8_t* bytes, size_t& size);

/// Encodes `bytes` in lines of 64 characters, with a terminating zero. `size` is the room at `text` on
/// entry. A size needed counts the zero; the size written does not.
bool CryptBinaryToStringA(ByteView bytes, uint32_t flags, char* text, size_t& size);

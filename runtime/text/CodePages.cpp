/*
 * Adapts the Win32 calling convention, with its lengths, buffers and size queries, to the
 * string-based encoders and decoders. Both entry points check the arguments, turn pointer and
 * length into a view, convert the whole text into a string of their own, and only then copy it
 * out. A size query therefore costs as much as a conversion.
 */
#include "runtime/text/CodePages.h"

#include <utility>

#include "runtime/text/Text.h"

namespace {

bool AreUsable(const void* src, int32_t srcLen, const void* dst, int32_t dstLen) {
  return src && srcLen != 0 && dstLen >= 0 && (dst || dstLen == 0);
}

template <class Char>
std::basic_string_view<Char> SourceText(const Char* src, int32_t srcLen) {
  // Counts the terminator for a negative length: "ab" with -1 is three units, so the zero is
  // converted and counted too.
  return {src, srcLen < 0 ? std::char_traits<Char>::length(src) + 1 : static_cast<size_t>(srcLen)};
}

template <class Char>
int32_t CopyOut(const std::basic_string<Char>& text, Char* dst, int32_t dstLen) {
  // A `dstLen` of 0 skips the copy, because `dst` may then be null. Five units into a buffer of
  // three give 0, yet three have been written.
  if (dstLen != 0 && text.copy(dst, static_cast<size_t>(dstLen)) < text.size()) return 0;
  return std::in_range<int32_t>(text.size()) ? static_cast<int32_t>(text.size()) : 0;
}

}  // namespace

int32_t myWideCharToMultiByte(uint32_t codePage, uint32_t flags, const wchar_t* src, int32_t srcLen,
                              char* dst, int32_t dstLen, const char* defaultChar, int32_t* usedDefaultChar) {
  if (!AreUsable(src, srcLen, dst, dstLen)) return 0;
  const std::wstring_view text = SourceText(src, srcLen);
  if (codePage == kCodePage1252) {
    const Cp1252Text encoded = EncodeCp1252(text, flags, defaultChar ? *defaultChar : kDefaultChar);
    // Set before the copy, so it holds even when the buffer proves too small.
    if (usedDefaultChar) *usedDefaultChar = encoded.usedDefaultChar;
    return CopyOut(encoded.text, dst, dstLen);
  }
  if (codePage != kCodePageUtf8 || defaultChar || usedDefaultChar) return 0;
  return CopyOut(EncodeUtf8(text, flags).value_or(""), dst, dstLen);
}

int32_t myMultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* src, int32_t srcLen,
                              wchar_t* dst, int32_t dstLen) {
  if (!AreUsable(src, srcLen, dst, dstLen)) return 0;
  const std::string_view text = SourceText(src, srcLen);
  if (codePage == kCodePage1252) return CopyOut(DecodeCp1252(text, flags), dst, dstLen);
  if (codePage != kCodePageUtf8) return 0;
  return CopyOut(DecodeUtf8(text, flags).value_or(L""), dst, dstLen);
}

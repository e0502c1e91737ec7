#include "runtime/text/Text.h"

#include "certdata/Common.h"
#include "runtime/CallerMemory.h"
#include "runtime/text/CodePages.h"

std::string ToUtf8(std::wstring_view text) {
  return EncodeUtf8(text, 0).value();
}

std::wstring FromUtf8(std::string_view text) {
  return DecodeUtf8(text, 0).value();
}

std::string ToCp1252(std::wstring_view text) {
  return EncodeCp1252(text, 0).text;
}

std::wstring FromCp1252(std::string_view text) {
  return DecodeCp1252(text, 0);
}

bool FitsCp1252(std::wstring_view text) {
  return !EncodeCp1252(text, WC_NO_BEST_FIT_CHARS).usedDefaultChar;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& letter : lower) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return lower;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  text = text.substr(0, text.find_last_not_of(blanks) + 1);
  return text.empty() ? text : text.substr(text.find_first_not_of(blanks));
}

namespace {

bool IsKnownCodePage(uint32_t codePage) {
  return codePage == kCodePage1252 || codePage == kCodePageUtf8;
}

}  // namespace

std::string Common::ConvertWideCharToMultiByteStd(uint32_t codePage, const wchar_t* text) {
  if (!text || !IsKnownCodePage(codePage)) return {};
  return codePage == kCodePageUtf8 ? ToUtf8(text) : ToCp1252(text);
}

std::wstring Common::ConvertMultiByteToWideCharStd(uint32_t codePage, const char* text) {
  if (!text || !IsKnownCodePage(codePage)) return {};
  return codePage == kCodePageUtf8 ? FromUtf8(text) : FromCp1252(text);
}

char* Common::ConvertWideCharToMultiByte(uint32_t codePage, const wchar_t* text) {
  if (isStrNullOrEmptyW(text) || !IsKnownCodePage(codePage)) return nullptr;
  return CopyText(ConvertWideCharToMultiByteStd(codePage, text));
}

wchar_t* Common::ConvertMultiByteToWideChar(uint32_t codePage, const char* text) {
  if (isStrNullOrEmptyA(text) || !IsKnownCodePage(codePage)) return nullptr;
  return CopyText(ConvertMultiByteToWideCharStd(codePage, text));
}

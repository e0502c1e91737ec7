#include "runtime/http/HttpTrace.h"

#include <algorithm>
#include <string>

#include "runtime/log/LoggerRouting.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kLongestText = 1023;
constexpr std::string_view kMask = "***";
constexpr auto npos = std::string_view::npos;

/// Finds Proxy-Authorization too, and the informational lines in which libcurl repeats HTTP/2 headers.
bool CarriesCredentials(std::string_view line) {
  constexpr std::string_view kHeader = "authorization:";
  const auto matches = [](char c, char lower) { return c == lower || c == lower - 'a' + 'A'; };
  return std::search(line.begin(), line.end(), kHeader.begin(), kHeader.end(), matches) != line.end();
}

std::string WithoutCredentialLines(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
    if (!CarriesCredentials(line)) kept += line;
    text.remove_prefix(line.size());
  }
  return kept;
}

/// Hides the "user:password" of every address, with or without a scheme: whatever precedes an "@" in a word.
std::string WithUserInfoMasked(std::string text) {
  for (size_t at = text.rfind('@'); at != npos;) {
    const size_t word = text.find_last_of(" \t\r\n", at) + 1;
    const size_t scheme = text.find("://", word);
    const size_t start = scheme < at ? scheme + std::string_view("://").size() : word;
    text.replace(start, at - start, kMask);
    at = word == 0 ? npos : text.rfind('@', word - 1);
  }
  return text;
}

/// libcurl names the user of every authentication it answers, as in "Proxy auth using Basic with user
/// 'name'". The name goes as the password does; the quote that ends it is the line's last.
std::string WithoutUserNames(std::string text) {
  constexpr std::string_view kUser = " with user '";
  for (size_t at = text.find(kUser); at != npos; at = text.find(kUser, at)) {
    const size_t lineEnd = std::min(text.find('\n', at), text.size());
    const size_t quote = text.rfind('\'', lineEnd - 1);
    text.erase(at, (quote >= at + kUser.size() ? quote + 1 : lineEnd) - at);
  }
  return text;
}

std::string Scrubbed(std::string_view text) {
  return WithoutUserNames(WithUserInfoMasked(WithoutCredentialLines(text)));
}

void Trace(const std::string& text) {
  LoggerRouting::AddTraceMessage("debug_cb", FromUtf8(text.substr(0, kLongestText)));
}

}  // namespace

void TraceCurlRecord(curl_infotype kind, std::string_view record) {
  switch (kind) {
    case CURLINFO_TEXT:
      return Trace("INFO: " + Scrubbed(record));
    case CURLINFO_HEADER_IN:
      return Trace("RESPONSE: " + Scrubbed(record));
    case CURLINFO_HEADER_OUT:
      Trace("REQUEST: ");
      return Trace(Scrubbed(record));
    case CURLINFO_DATA_IN:
      return Trace("RECIEVED: " + std::to_string(record.size()) + " bytes");
    case CURLINFO_DATA_OUT:
      return Trace("TRANSMIT: " + std::to_string(record.size()) + " bytes");
    case CURLINFO_END:
      return Trace("This should never happen!");
    default:
      return Trace("");
  }
}

#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/Bytes.h"

/// When a transfer is given up. Addresses come from certificates that nobody has verified yet.
struct HttpLimits {
  std::chrono::seconds withoutProgress{60};
  size_t answerSize = size_t{512} << 20;
};

/// One synchronous http or https request. Redirects are not followed. Any number may run at once.
class HttpDownloader {
 public:
  /// Sends `body` only when `post` is set.
  HttpDownloader(bool post, std::wstring_view url, ByteView body = {});

  /// True, with `response` replaced by the answer's body, only for the status 200. Records no error code.
  bool perform(Bytes& response, const HttpLimits& limits = {}) const;

 private:
  bool post_;
  std::string url_;
  Bytes body_;
};

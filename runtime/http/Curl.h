// What all HTTP requests of the process share: libcurl's global state and the proxy settings.
#pragma once

#include <string>

void StartCurl();
void StopCurl();

struct ProxySettings {
  /// Empty for no proxy.
  std::string url;
  /// "user:password", in UTF-8.
  std::string credentials;
};

/// Takes the proxy's address from HTTP_PROXY as it is now.
void SetProxy(std::string credentials);
void ResetProxy();
ProxySettings CurrentProxy();

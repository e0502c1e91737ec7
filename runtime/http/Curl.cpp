/*
 * Keeps one proxy record for the whole process behind a mutex and brackets the global lifetime of
 * libcurl. Setting and resetting both swap the record in ReplaceProxy, and readers get a copy, so
 * a later change doesn't touch settings already handed out.
 */
#include "runtime/http/Curl.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/ForkLock.h"
#include "base/Secret.h"
#include "runtime/text/Text.h"

namespace {

// A plain pointer, so that no destructor runs under a thread that is still sending at exit.
std::mutex proxyMutex;
ProxySettings* proxy = nullptr;

void ReplaceProxy(std::unique_ptr<ProxySettings> next) {
  const std::scoped_lock lock(proxyMutex);
  const std::unique_ptr<ProxySettings> old(proxy);
  proxy = next.release();
  // Runs under the lock, before `old` frees the memory, so no reader is copying the credentials
  // meanwhile.
  if (old) Wipe(old->credentials.data(), old->credentials.size());
}

}  // namespace

void StartCurl() {
  curl_global_init(CURL_GLOBAL_ALL);
  HoldAcrossFork<proxyMutex>();
}

void StopCurl() {
  curl_global_cleanup();
  ResetProxy();
}

void SetProxy(std::string credentials) {
  const std::string url(TextOrEmpty(std::getenv("HTTP_PROXY")));
  ReplaceProxy(std::make_unique<ProxySettings>(ProxySettings{url, std::move(credentials)}));
}

void ResetProxy() {
  ReplaceProxy(nullptr);
}

ProxySettings CurrentProxy() {
  const std::scoped_lock lock(proxyMutex);
  return proxy ? *proxy : ProxySettings();
}

#include "fuzz/harness/Network.h"

#include <curl/curl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <system_error>

namespace {

constexpr long kStatusOk = 200;

FakeWeb::Services web;

/// What the thread has set for its next transfer.
thread_local struct Transfer {
  std::string url;
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  curl_write_callback write = nullptr;
  void* context = nullptr;
} transfer;

void SetOption(int option, va_list value) {
  if (option == CURLOPT_URL) transfer = {.url = va_arg(value, const char*)};
  if (option == CURLOPT_POSTFIELDS) transfer.body = va_arg(value, const uint8_t*);
  if (option == CURLOPT_POSTFIELDSIZE_LARGE) transfer.bodySize = va_arg(value, curl_off_t);
  if (option == CURLOPT_WRITEFUNCTION) transfer.write = va_arg(value, curl_write_callback);
  if (option == CURLOPT_WRITEDATA) transfer.context = va_arg(value, void*);
}

}  // namespace

void ForbidSockets() {
  sock_filter rules[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter = {std::size(rules), rules};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot forbid sockets");
  }
}

FakeWeb::FakeWeb(Services services) {
  web = std::move(services);
}

FakeWeb::~FakeWeb() {
  web.clear();
}

FakeWeb::Service Always(ByteView answer) {
  return [bytes = ToBytes(answer)](ByteView) { return bytes; };
}

// A program's own definitions come before libcurl's. These two have other names here, since C++ does not let
// a variable argument list begin after an enumeration.
CURLcode FakeSetOption(CURL*, int option, ...) asm("curl_easy_setopt");
CURLcode FakeGetInfo(CURL*, int info, ...) asm("curl_easy_getinfo");

CURLcode FakeSetOption(CURL*, int option, ...) {
  va_list value;
  va_start(value, option);
  SetOption(option, value);
  va_end(value);
  return CURLE_OK;
}

CURLcode curl_easy_perform(CURL*) {
  const auto service = web.find(transfer.url);
  if (service == web.end()) return CURLE_COULDNT_CONNECT;
  std::string answer(AsText(service->second({transfer.body, transfer.bodySize})));
  const size_t taken = transfer.write(answer.data(), 1, answer.size(), transfer.context);
  return taken == answer.size() ? CURLE_OK : CURLE_WRITE_ERROR;
}

CURLcode FakeGetInfo(CURL*, int info, ...) {
  if (info != CURLINFO_RESPONSE_CODE) return CURLE_UNKNOWN_OPTION;
  va_list value;
  va_start(value, info);
  *va_arg(value, long*) = kStatusOk;
  va_end(value);
  return CURLE_OK;
}

#pragma once

#include <openssl/err.h>

namespace csp {

/// Removes what libcrypto adds to the thread's error queue during a scope. The queue is the host's too, and
/// a stale entry makes its next TLS call report a failure.
class ErrorQueueGuard {
 public:
  ErrorQueueGuard() { ERR_set_mark(); }
  ErrorQueueGuard(const ErrorQueueGuard&) = delete;
  ErrorQueueGuard& operator=(const ErrorQueueGuard&) = delete;
  ~ErrorQueueGuard() { ERR_pop_to_mark(); }
};

}  // namespace csp

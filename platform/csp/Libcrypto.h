// How libcrypto is called: a scope around each use, owners for its objects, and its random generator.
#pragma once

#include <openssl/err.h>
#include <openssl/rand.h>

#include <memory>
#include <span>
#include <stdexcept>

#include "base/ForkBarrier.h"

namespace csp {

/// Goes around every call that can fail on its input, looks up an algorithm or draws random numbers.
///
/// It removes what libcrypto adds to the thread's error queue: the queue is the host's too, and a stale entry
/// makes its next TLS call report a failure. And it keeps forks away from libcrypto's locks.
class LibcryptoScope {
 public:
  LibcryptoScope() { ERR_set_mark(); }
  ~LibcryptoScope() { ERR_pop_to_mark(); }

 private:
  ForkBarrier barrier_;
};

template <auto Free>
struct LibcryptoDeleter {
  template <class T>
  void operator()(T* object) const {
    const ForkBarrier barrier;
    Free(object);
  }
};

template <class T, auto Free>
using LibcryptoPtr = std::unique_ptr<T, LibcryptoDeleter<Free>>;

/// For a call that no input can make fail: raises when its result is null or 0.
template <class Result>
Result Checked(Result result) {
  if (!result) throw std::runtime_error("libcrypto failed");
  return result;
}

/// Fit for keys. Raises when the generator fails.
inline void FillRandom(std::span<uint8_t> bytes) {
  const LibcryptoScope scope;
  Checked(RAND_priv_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1);
}

}  // namespace csp

// Owners for libcrypto's objects, and its random generator.
#pragma once

#include <openssl/rand.h>

#include <memory>
#include <span>
#include <stdexcept>

namespace csp {

template <auto Free>
struct LibcryptoDeleter {
  template <class T>
  void operator()(T* object) const {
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
  Checked(RAND_priv_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1);
}

}  // namespace csp

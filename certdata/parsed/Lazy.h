#pragma once

#include <mutex>
#include <optional>

#include "runtime/errors/ErrorRouting.h"

/// A member of an immutable, shared object that is made on first use. Which thread happens to make it leaves
/// no trace in that thread's error record.
template <class T>
class Lazy {
 public:
  template <class Make>
  const T& Get(Make&& make) const {
    std::call_once(once_, [&] {
      const IsolatedErrors isolated;
      value_.emplace(make());
    });
    return *value_;
  }

 private:
  mutable std::once_flag once_;
  mutable std::optional<T> value_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "base/FileTrust.h"

/// One for all caches. It is held only to copy or replace a handle.
inline std::mutex storeCacheMutex;

/// The process cache of one store's list. It only ever holds what was read from the store: whoever changes
/// the store calls reset afterwards.
template <class List>
class CachingObject {
 public:
  using Handle = std::shared_ptr<const List>;

  /// The cached list, or else `load(earlier)`, which runs outside the lock. `earlier` is the list that was
  /// cached before, or null. A null result is not cached, nor one that passed over an untrusted file.
  template <class Load>
  Handle get(Load&& load) {
    std::unique_lock lock(storeCacheMutex);
    if (current_) return data_;
    const Handle earlier = data_;
    const uint64_t resetsBefore = resets_;
    lock.unlock();

    const unsigned untrustedBefore = untrustedPathCount;
    Handle loaded = load(earlier.get());
    // A list that lacks what was passed over is read again by each call that needs it, which then says why.
    const bool whole = untrustedPathCount == untrustedBefore;

    lock.lock();
    // A list that was read while the store changed may hold a deleted root.
    if (resets_ == resetsBefore) {
      data_ = loaded;
      current_ = loaded != nullptr && whole;
    }
    return loaded;
  }

  void reset() {
    const std::lock_guard lock(storeCacheMutex);
    current_ = false;
    ++resets_;
  }

 private:
  Handle data_;
  bool current_ = false;
  uint64_t resets_ = 0;
};

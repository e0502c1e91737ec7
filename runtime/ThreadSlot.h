#pragma once

#include <pthread.h>

#include <memory>
#include <new>

#include "zorv/slots.h"

/// Typed access to the calling thread's value of one thread-specific key. The slot owns its object, but
/// nothing releases it when the thread ends.
template <class T, const uint32_t& Key>
struct ThreadSlot {
  static T* Get() { return static_cast<T*>(pthread_getspecific(Key)); }

  /// Stores `object`, releasing the one before it.
  static T& Put(std::unique_ptr<T> object) {
    Clear();
    if (pthread_setspecific(Key, object.get()) != 0) throw std::bad_alloc();
    return *object.release();
  }

  static std::unique_ptr<T> Take() {
    std::unique_ptr<T> object(Get());
    pthread_setspecific(Key, nullptr);
    return object;
  }

  static void Clear() { Take(); }
};

#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

/// Overwrites memory in a way that the optimiser may not remove.
inline void Wipe(void* data, size_t size) {
  if (size != 0) explicit_bzero(data, size);
}

/// Wipes every block before it goes back to the heap, also those left behind when a container grows.
template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* block, size_t count) {
    Wipe(block, count * sizeof(T));
    std::allocator<T>().deallocate(block, count);
  }

  friend bool operator==(WipingAllocator, WipingAllocator) { return true; }
};

/// Key material or a PIN. Not a string type: a short string lies outside the allocator's reach.
using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

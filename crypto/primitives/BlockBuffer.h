#pragma once

#include <algorithm>
#include <array>

#include "base/Bytes.h"

/// Cuts the input of a hash function into blocks, and counts it.
template <size_t BlockSize>
class BlockBuffer {
 public:
  using Block = std::span<const uint8_t, BlockSize>;

  /// Calls `process(Block)` for every block that `data` completes.
  template <class Process>
  void Add(ByteView data, Process process) {
    while (!data.empty()) {
      const size_t pending = PendingSize();
      const size_t taken = std::min(BlockSize - pending, data.size());
      if (taken == BlockSize) {
        process(data.first<BlockSize>());
      } else {
        std::copy_n(data.begin(), taken, pending_.begin() + pending);
        if (pending + taken == BlockSize) process(Block(pending_));
      }
      totalSize_ += taken;
      data = data.subspan(taken);
    }
  }

  uint64_t TotalSize() const { return totalSize_; }
  size_t PendingSize() const { return totalSize_ % BlockSize; }

  /// The bytes of the incomplete block, followed by zeros.
  std::array<uint8_t, BlockSize> ZeroFilledRest() const {
    std::array<uint8_t, BlockSize> block{};
    std::copy_n(pending_.begin(), PendingSize(), block.begin());
    return block;
  }

 private:
  std::array<uint8_t, BlockSize> pending_{};
  uint64_t totalSize_ = 0;
};

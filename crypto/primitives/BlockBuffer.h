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

  /// As `Add`, but calls `process(ByteView)` with runs of whole blocks: the data's own bytes where they
  /// fill whole blocks, the buffered block otherwise.
  template <class Process>
  void AddInRuns(ByteView data, Process process) {
    const size_t pending = PendingSize();
    if (pending != 0) {
      const size_t taken = std::min(BlockSize - pending, data.size());
      std::copy_n(data.begin(), taken, pending_.begin() + pending);
      totalSize_ += taken;
      data = data.subspan(taken);
      if (pending + taken < BlockSize) return;
      process(ByteView(pending_));
    }
    const size_t whole = data.size() - data.size() % BlockSize;
    if (whole != 0) process(data.first(whole));
    std::copy(data.begin() + static_cast<ptrdiff_t>(whole), data.end(), pending_.begin());
    totalSize_ += data.size();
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

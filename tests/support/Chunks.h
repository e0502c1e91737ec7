#pragma once

#include "base/Bytes.h"

/// Cuts `data` into pieces of these sizes, taken in turn and again from the start. Empty data gives no piece.
inline std::vector<ByteView> Chunks(ByteView data, const std::vector<size_t>& sizes) {
  std::vector<ByteView> chunks;
  while (!data.empty()) {
    chunks.push_back(data.first(std::min(data.size(), sizes[chunks.size() % sizes.size()])));
    data = data.subspan(chunks.back().size());
  }
  return chunks;
}

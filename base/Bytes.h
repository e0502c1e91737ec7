#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

/// Bytes that are owned.
using Bytes = std::vector<uint8_t>;

/// Bytes that are borrowed; valid as long as their owner leaves them alone.
using ByteView = std::span<const uint8_t>;

/// Receives a stream piece by piece. A piece is valid only during the call.
using ByteSink = std::function<void(ByteView)>;

inline Bytes ToBytes(ByteView bytes) {
  return {bytes.begin(), bytes.end()};
}

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes Reversed(ByteView bytes) {
  return {bytes.rbegin(), bytes.rend()};
}

inline void Append(Bytes& to, ByteView bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

/// Not constant-time: for public values only.
inline bool SameBytes(ByteView a, ByteView b) {
  return AsText(a) == AsText(b);
}

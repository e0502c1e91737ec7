// Both sides of the convention that a call without a buffer reports the size needed.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "base/Bytes.h"

/// Runs `call(uint8_t* data, uint32_t* size)` for the size, then for the value. Nothing when either fails.
template <class Call>
std::optional<Bytes> QueryBytes(Call call) {
  uint32_t size = 0;
  if (!call(static_cast<uint8_t*>(nullptr), &size)) return std::nullopt;
  Bytes value(size);
  if (!call(value.data(), &size)) return std::nullopt;
  value.resize(size);
  return value;
}

/// The same for `call(char* text, uint32_t* size)`; the terminating zero is dropped.
template <class Call>
std::optional<std::string> QueryText(Call call) {
  const auto value =
      QueryBytes([&](uint8_t* data, uint32_t* size) { return call(reinterpret_cast<char*>(data), size); });
  if (!value) return std::nullopt;
  const std::string_view text = AsText(*value);
  return std::string(text.substr(0, text.find('\0')));
}

namespace csp {

/// Sets `size` to what is needed; false when there is a buffer and it is smaller.
inline bool AnnounceSize(size_t needed, const void* data, uint32_t* size) {
  if (!size || needed > UINT32_MAX) return false;
  const bool fits = !data || needed <= *size;
  *size = static_cast<uint32_t>(needed);
  return fits;
}

/// Answers a call of the convention with `value`.
inline bool Deliver(ByteView value, void* data, uint32_t* size) {
  if (!AnnounceSize(value.size(), data, size)) return false;
  if (data && !value.empty()) std::memcpy(data, value.data(), value.size());
  return true;
}

/// Delivers the text with its terminating zero.
inline bool DeliverText(const std::string& text, void* data, uint32_t* size) {
  return Deliver(AsBytes({text.c_str(), text.size() + 1}), data, size);
}

}  // namespace csp

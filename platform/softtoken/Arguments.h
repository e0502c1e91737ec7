// Reading the arguments of a Cryptoki call and writing its results.
#pragma once

#include <algorithm>

#include "platform/softtoken/Control.h"

namespace softtoken {

/// Ends the call with this result.
struct Refusal {
  CK_RV result;
};

inline void Demand(bool condition, CK_RV otherwise) {
  if (!condition) throw Refusal{otherwise};
}

template <class T>
T& Given(T* pointer) {
  Demand(pointer, CKR_ARGUMENTS_BAD);
  return *pointer;
}

inline ByteView Input(const void* data, CK_ULONG length) {
  Demand(data || length == 0, CKR_ARGUMENTS_BAD);
  return {static_cast<const uint8_t*>(data), length};
}

inline Template ReadTemplate(const CK_ATTRIBUTE* attributes, CK_ULONG count) {
  Demand(attributes || count == 0, CKR_ARGUMENTS_BAD);
  Template read;
  for (const CK_ATTRIBUTE& attribute : std::span(attributes, count)) {
    read.emplace_back(attribute.type, ToBytes(Input(attribute.pValue, attribute.ulValueLen)));
  }
  return read;
}

/// Refuses any mechanism but `type` with a parameter of `size` bytes.
inline ByteView ParameterOf(const CK_MECHANISM* mechanism, CK_MECHANISM_TYPE type, size_t size) {
  Demand(Given(mechanism).mechanism == type, CKR_MECHANISM_INVALID);
  Demand(mechanism->ulParameterLen == size, CKR_MECHANISM_PARAM_INVALID);
  return Input(mechanism->pParameter, size);
}

/// Reports the length of an output. False when that was all the caller asked for.
inline bool HasRoom(size_t needed, const void* buffer, CK_ULONG* length) {
  const CK_ULONG room = Given(length);
  *length = needed;
  Demand(!buffer || room >= needed, CKR_BUFFER_TOO_SMALL);
  return buffer != nullptr;
}

/// As HasRoom, and writes the output when there is a buffer.
template <class Items, class T>
bool Deliver(const Items& items, T* buffer, CK_ULONG* length) {
  if (!HasRoom(std::size(items), buffer, length)) return false;
  std::ranges::copy(items, buffer);
  return true;
}

}  // namespace softtoken

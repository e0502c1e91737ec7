#include "runtime/CallerMemory.h"

#include <limits>

#include "runtime/errors/Failure.h"

namespace {

/// A copy of `items` with a zero after it.
template <class Items>
auto* CopyTerminated(const Items& items) {
  auto* copy = AllocateZeroed<typename Items::value_type>(items.size() + 1);
  std::copy(items.begin(), items.end(), copy);
  return copy;
}

}  // namespace

uint8_t* CopyBytes(ByteView bytes) {
  return CopyTerminated(bytes);
}

char* CopyText(std::string_view text) {
  return CopyTerminated(text);
}

wchar_t* CopyText(std::wstring_view text) {
  return CopyTerminated(text);
}

void HandOut(ByteView bytes, uint8_t*& data, uint32_t& length) {
  Require(bytes.size() <= std::numeric_limits<uint32_t>::max());
  data = CopyBytes(bytes);
  length = static_cast<uint32_t>(bytes.size());
}

// Everything handed to a C caller comes from calloc through these helpers, so that FreePtrMemory is right
// for all of it. They raise when memory runs out.
//
// Each public record that owns memory has an overload `void FreeResourse(Record&)` in its layer, which
// releases what the record points to.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <ranges>
#include <string_view>
#include <type_traits>

#include "base/Bytes.h"
#include "base/ScopeExit.h"

/// `count` zeroed elements; never null, also for none.
template <class T>
T* AllocateZeroed(size_t count = 1) {
  static_assert(std::is_trivially_copyable_v<T>);
  // T is often a pointer: the caller gets an array of records.
  void* block = std::calloc(std::max<size_t>(count, 1), sizeof(T));  // NOLINT(bugprone-sizeof-expression)
  if (!block) throw std::bad_alloc();
  return static_cast<T*>(block);
}

uint8_t* CopyBytes(ByteView bytes);
char* CopyText(std::string_view text);
wchar_t* CopyText(std::wstring_view text);

/// For a field in which empty text is null.
inline wchar_t* CopyTextOrNull(std::wstring_view text) {
  return text.empty() ? nullptr : CopyText(text);
}

/// Stores a copy of `bytes` and its length, both or neither. Fails when the length needs over 32 bits.
void HandOut(ByteView bytes, uint8_t*& data, uint32_t& length);

/// Releases buffers, texts or plain arrays and clears the pointers.
template <class... T>
void FreeAndClear(T*&... blocks) {
  ((std::free(const_cast<std::remove_const_t<T>*>(blocks)), blocks = nullptr), ...);
}

/// Releases records with all that they own and clears the pointers. Null is ignored.
template <class... Record>
void FreeRecord(Record*&... records) {
  ((records ? FreeResourse(*records) : void(), FreeAndClear(records)), ...);
}

/// Releases an array of records, of pointers to records, or of texts, and clears pointer and count.
template <class Element, class Count>
void FreeArray(Element*& elements, Count& count) {
  for (Count i = 0; elements && i < count; ++i) {
    if constexpr (std::is_class_v<Element>) {
      FreeResourse(elements[i]);
    } else if constexpr (std::is_class_v<std::remove_pointer_t<Element>>) {
      FreeRecord(elements[i]);
    } else {
      FreeAndClear(elements[i]);
    }
  }
  FreeAndClear(elements);
  count = 0;
}

/// Stores an array of `convert(item)` for each item. Pointer and count are set first, so the record that
/// holds them can be released when a conversion raises.
template <class Element, class Count, std::ranges::sized_range Items, class Convert>
void FillArray(Element*& elements, Count& count, const Items& items, Convert&& convert) {
  elements = AllocateZeroed<Element>(std::ranges::size(items));
  count = static_cast<Count>(std::ranges::size(items));
  Element* next = elements;
  for (const auto& item : items) *next++ = convert(item);
}

/// Stores an array of the records that `describe(item)` makes, and its length: both or neither.
template <class Record, class Items, class Describe>
void HandOutRecords(Record**& records, uint32_t& count, const Items& items, Describe&& describe) {
  Record** made = nullptr;
  uint32_t madeCount = 0;
  const ScopeExit release([&] { FreeArray(made, madeCount); });
  FillArray(made, madeCount, items, [&](const auto& item) { return describe(item).release(); });
  records = std::exchange(made, nullptr);
  count = madeCount;
}

struct BlockDeleter {
  void operator()(const void* block) const { std::free(const_cast<void*>(block)); }
};

struct RecordDeleter {
  template <class Record>
  void operator()(Record* record) const {
    FreeRecord(record);
  }
};

/// Owns a buffer or text from the C allocator.
template <class T>
using BlockPtr = std::unique_ptr<T, BlockDeleter>;

/// Owns a public record until it is released to the caller or into another record.
template <class Record>
using RecordPtr = std::unique_ptr<Record, RecordDeleter>;

template <class Record>
RecordPtr<Record> MakeRecord() {
  return RecordPtr<Record>(AllocateZeroed<Record>());
}

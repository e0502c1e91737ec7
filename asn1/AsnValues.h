// Reading and filling the members of generated structures. Whatever is allocated here belongs to the
// enclosing value at once, so an exception half-way leaks nothing.
#pragma once

#include <AsnTypes.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>

#include "base/Bytes.h"

template <class T>
T* NewZeroed() {
  void* memory = std::calloc(1, sizeof(T));
  if (!memory) throw std::bad_alloc();
  return static_cast<T*>(memory);
}

// ---- OPTIONAL members ----

/// The value of an OPTIONAL member, which is made present, and zero, if it was absent:
/// `Ensure(extension.critical) = 1`.
template <class T>
T& Ensure(T*& member) {
  if (!member) member = NewZeroed<T>();
  return *member;
}

/// For a BOOLEAN whose absence means FALSE.
inline bool IsTrue(const BOOLEAN_t* flag) {
  return flag && *flag;
}

// ---- SEQUENCE OF and SET OF ----

template <class List>
using ItemOf = std::remove_reference_t<decltype(**std::declval<List&>().list.array)>;

/// The elements of an OPTIONAL list, none when it is absent, as a range of references with size(), empty(),
/// front() and []. Appending to the list invalidates the range, but not references to elements.
template <class List>
auto Items(List* list) {
  using Item = std::conditional_t<std::is_const_v<List>, const ItemOf<List>, ItemOf<List>>;
  std::span<ItemOf<List>* const> pointers;
  if (list) pointers = {list->list.array, static_cast<size_t>(list->list.count)};
  return pointers | std::views::transform([](Item* item) -> Item& { return *item; });
}

/// The same for a list held in place.
template <class List>
requires std::is_class_v<List>
auto Items(List& list) {
  return Items(&list);
}

/// Appends an element with every member zero or absent, for the caller to fill.
template <class List>
ItemOf<List>& AppendNew(List& list) {
  auto* item = NewZeroed<ItemOf<List>>();
  if (asn_set_add(&list.list, item) != 0) {
    std::free(item);
    throw std::bad_alloc();
  }
  return *item;
}

// ---- Content octets ----

/// A string of any kind, a time, an INTEGER, an OBJECT IDENTIFIER or an ANY.
template <class T>
concept AsnOctets = std::is_same_v<decltype(T::buf), uint8_t*> && std::is_same_v<decltype(T::size), int>;

/// The content octets; of a BIT STRING without the count of unused bits, of an ANY its whole encoding.
template <AsnOctets T>
ByteView BytesOf(const T& value) {
  return {value.buf, static_cast<size_t>(value.size)};
}

/// Replaces a buffer of the runtime's with a copy of `bytes`, followed by a zero as the runtime's own are.
void ReplaceBuffer(uint8_t*& buffer, int& size, ByteView bytes);

/// The reverse of BytesOf. A BIT STRING gets whole octets.
template <AsnOctets T>
void SetBytes(T& value, ByteView bytes) {
  ReplaceBuffer(value.buf, value.size, bytes);
  if constexpr (std::is_same_v<T, BIT_STRING_t>) value.bits_unused = 0;
}

// ---- Named bits; bit 0 is the top bit of the first octet ----

bool HasBit(const BIT_STRING_t& bits, size_t number);

/// Sets one bit, and makes the string end at its last set bit as DER wants (X.690 11.2.2).
void SetBit(BIT_STRING_t& bits, size_t number);

/// Takes `octets` as named bits, dropping the zero bits at their end.
void SetNamedBits(BIT_STRING_t& bits, ByteView octets);

// ---- INTEGER of any length ----

/// Nothing when it has no content or does not fit.
std::optional<int64_t> IntegerValue(const INTEGER_t& integer);
void SetInteger(INTEGER_t& integer, int64_t value);

/// The content read as a big-endian magnitude, without leading zero octets; and the reverse, never negative.
ByteView MagnitudeOf(const INTEGER_t& integer);
void SetMagnitude(INTEGER_t& integer, ByteView bigEndian);

/// Two's-complement octets without the redundant leading ones, so that equal numbers have equal bytes.
ByteView MinimalInteger(ByteView octets);

bool SameInteger(const INTEGER_t& a, const INTEGER_t& b);

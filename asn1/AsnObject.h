// Owning, decoding, encoding and copying values of the generated types. Nothing here records an error:
// certdata/Der.h has the forms that do.
//
// A structure (`Certificate`, `Name`, `BIT_STRING_t`, `ANY_t`) names its descriptor through AsnTraits.
// Strings, times, numbers and identifiers share their C types, so calls on them take the descriptor as a last
// argument: `TryDecode<long>(der, asn_DEF_CRLNumber)`.
#pragma once

#include <AsnTypes.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "asn1/AsnValues.h"
#include "asn1/Codec.h"
#include "asn1/ObjectIdentifier.h"
#include "base/Bytes.h"

/// Owns one value and everything in it. Empty when default-made, moved from, or returned by a failed
/// decoding.
template <class T>
class AsnObject {
 public:
  AsnObject() = default;

  /// Takes over `value`, which came from the C allocator or is null.
  explicit AsnObject(T* value, AsnType& type = AsnTraits<T>::kType) : value_(value, Deleter{&type}) {}

  /// A value with every member zero or absent.
  static AsnObject Create(AsnType& type = AsnTraits<T>::kType) { return AsnObject(NewZeroed<T>(), type); }

  T* get() const { return value_.get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }

  /// Not for an empty object.
  AsnType& type() const { return *value_.get_deleter().type; }

  /// Gives the value up, as to an OPTIONAL member of another.
  [[nodiscard]] T* release() { return value_.release(); }
  void reset() { value_.reset(); }

 private:
  struct Deleter {
    AsnType* type;
    void operator()(T* value) const { free_asn1(*type, value); }
  };

  std::unique_ptr<T, Deleter> value_;
};

/// Decodes BER. Empty unless `ber` begins with one whole, well-formed value; bytes after it are ignored.
template <class T>
AsnObject<T> TryDecode(ByteView ber, AsnType& type = AsnTraits<T>::kType) {
  return AsnObject<T>(static_cast<T*>(DecodeValue(type, ber)), type);
}

/// Decodes as much as the first bytes of a value give; members not reached stay zero, and the last one
/// reached may be cut short. Only for telling what kind of file something is.
template <class T>
AsnObject<T> DecodeHead(ByteView head, AsnType& type = AsnTraits<T>::kType) {
  return AsnObject<T>(static_cast<T*>(DecodeValueHead(type, head)), type);
}

/// The DER of `value`, or nothing when it lacks a mandatory part. Threads may encode a value that they share.
template <class T>
Bytes TryEncode(const T& value, AsnType& type = AsnTraits<T>::kType) {
  static_assert(!std::is_pointer_v<T>);
  return EncodeValue(type, &value);
}

/// A deep copy, in DER's order where there are sets. Raises std::invalid_argument when `value` lacks a
/// mandatory part. For a string, number or identifier, `SetBytes(to, BytesOf(from))` is enough.
template <class T>
AsnObject<T> Clone(const T& value, AsnType& type = AsnTraits<T>::kType) {
  return AsnObject<T>(static_cast<T*>(CloneValue(type, &value)), type);
}

/// Moves `source` into a member held in place, and releases what the member held. Raises
/// std::invalid_argument when `source` is empty.
template <class T>
void MoveInto(T& member, AsnObject<T> source) {
  if (!source) throw std::invalid_argument("no ASN.1 value");
  std::swap(member, *source);
}

/// The same for an OPTIONAL member.
template <class T>
void MoveInto(T*& member, AsnObject<T> source) {
  MoveInto(Ensure(member), std::move(source));
}

/// Makes a member, held in place or OPTIONAL, a deep copy of `source`.
template <class Member, class T>
void CopyInto(Member& member, const T& source, AsnType& type = AsnTraits<T>::kType) {
  MoveInto(member, Clone(source, type));
}

/// Makes an OPTIONAL member absent.
template <class T>
void ResetMember(T*& member, AsnType& type = AsnTraits<T>::kType) {
  free_asn1(type, std::exchange(member, nullptr));
}

/// Moves `item` to the end of a SEQUENCE OF or SET OF.
template <class List, class T>
T& AppendItem(List& list, AsnObject<T> item) {
  T& appended = AppendNew(list);
  MoveInto(appended, std::move(item));
  return appended;
}

/// Takes the element at `index` out of a list; the others keep their order.
template <class List, class T = ItemOf<List>>
AsnObject<T> TakeItem(List& list, size_t index, AsnType& type = AsnTraits<T>::kType) {
  AsnObject<T> item(list.list.array[index], type);
  asn_sequence_del(&list.list, static_cast<int>(index), /*_do_free=*/0);
  return item;
}

/// Makes `any` hold the DER of `value`. Raises as Clone does.
template <class T>
void SetAny(ANY_t& any, const T& value, AsnType& type = AsnTraits<T>::kType) {
  static_assert(!std::is_pointer_v<T>);
  SetBytes(any, EncodeWholeValue(type, &value));
}

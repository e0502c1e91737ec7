// The signed and unsigned attributes of a SignerInfo. `attrs` is its member `signedAttrs` or
// `unsignedAttrs`, which may be absent.
#pragma once

#include <string_view>
#include <vector>

#include "certdata/Der.h"

/// Every attribute of this type, in stored order; const when the list is.
template <class List>
auto FindAttributes(List* attrs, std::string_view type) {
  std::vector<std::remove_reference_t<decltype(Items(attrs).front())>*> found;
  for (auto& attribute : Items(attrs)) {
    if (IsOid(attribute.attrType, type)) found.push_back(&attribute);
  }
  return found;
}

/// The first attribute of this type, or null.
template <class List>
auto* FindAttribute(List* attrs, std::string_view type) {
  const auto found = FindAttributes(attrs, type);
  return found.empty() ? nullptr : found.front();
}

/// The encoding of the first value; empty when there is none.
inline ByteView FirstValue(const Attribute& attribute) {
  const auto values = Items(attribute.attrValues);
  return values.empty() ? ByteView() : BytesOf(values.front());
}

/// The encoding of the value; empty unless exactly one attribute has this type, and it has exactly one value.
template <class List>
ByteView OnlyValue(const List* attrs, std::string_view type) {
  const auto found = FindAttributes(attrs, type);
  return found.size() == 1 && Items(found.front()->attrValues).size() == 1 ? FirstValue(*found.front())
                                                                           : ByteView();
}

/// Raises as DecodeOrFail does, also for an attribute without values.
template <class T>
AsnObject<T> DecodeFirstValue(const Attribute& attribute, Error failure = Error::None) {
  return DecodeOrFail<T>(FirstValue(attribute), failure);
}

/// The first value of the first attribute of this type; empty when there is no such attribute. Raises as
/// DecodeFirstValue does.
template <class T, class List>
AsnObject<T> DecodeAttribute(const List* attrs, std::string_view type, Error failure = Error::None) {
  const Attribute* attribute = FindAttribute(attrs, type);
  return attribute ? DecodeFirstValue<T>(*attribute, failure) : AsnObject<T>();
}

/// Appends an attribute with one encoded value, making the list when it is absent.
template <class List>
Attribute& AddAttrToAttrSet(List*& attrs, std::string_view type, ByteView value) {
  Attribute& attribute = AppendNew(Ensure(attrs));
  SetOid(attribute.attrType, type);
  SetBytes(AppendNew(attribute.attrValues), value);
  return attribute;
}

/// Removes every attribute of this type. The list stays present, even when it becomes empty.
template <class List>
void RemoveAttributes(List* attrs, std::string_view type) {
  for (size_t i = Items(attrs).size(); i-- > 0;) {
    if (IsOid(Items(attrs)[i].attrType, type)) TakeItem(*attrs, i);
  }
}

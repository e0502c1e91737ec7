// The value of a name attribute between its encoding and text.
#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"

/// The string types of attribute values, by their tags.
enum class StringType : uint8_t {
  Utf8 = 12,
  Numeric = 18,
  Printable = 19,
  Teletex = 20,
  Ia5 = 22,
  Universal = 28,
  Bmp = 30,
};

struct AttributeText {
  StringType type;
  std::wstring text;
};

/// Nothing when `encoding` is not a string of one of those types.
std::optional<AttributeText> ReadAttributeValue(ByteView encoding);

/// For UTF8String and the one-octet types, whose alphabet is not checked. Raises as NarrowName does.
Bytes WriteAttributeValue(StringType type, const wchar_t* text);

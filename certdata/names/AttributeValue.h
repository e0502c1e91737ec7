// The value of a name attribute between its encoding and text.
#pragma once

#include <optional>
#include <string>

#include "base/Bytes.h"
#include "certdata/names/NameText.h"

struct AttributeText {
  StringType type;
  std::wstring text;
};

/// Nothing when `encoding` is not a string of one of those types.
std::optional<AttributeText> ReadAttributeValue(ByteView encoding);

/// For UTF8String and the ASCII types, each character checked against the type. Raises as NarrowName does.
Bytes WriteAttributeValue(StringType type, const wchar_t* text);

/*
 * Translates attribute values between their tagged encoding and wide text. The tag of the element
 * selects how its content is widened, and ConvertAttrValueToWString narrows the outcome of
 * ReadAttributeValue further for its callers.
 */
#include "certdata/names/AttributeValue.h"

#include "asn1/AsnValues.h"
#include "asn1/ber/Tlv.h"
#include "certdata/Common.h"
#include "certdata/names/NameText.h"
#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

namespace {

// Numeric, Printable, Teletex and IA5 strings are all read through code page 1252.
uint32_t CodePageOf(StringType type) {
  return type == StringType::Utf8 ? kCodePageUtf8 : kCodePage1252;
}

}  // namespace

std::optional<AttributeText> ReadAttributeValue(ByteView encoding) {
  if (encoding.empty()) return std::nullopt;
  const auto element = ber::ReadElement(encoding);
  if (!element) {
    // Only a malformed element records an error; empty input and a well-formed element of another
    // type return nothing silently.
    RecordError(Error::DecodeFailed);
    return std::nullopt;
  }
  switch (const StringType type{element->tag}) {
    case StringType::Utf8:
    case StringType::Numeric:
    case StringType::Printable:
    case StringType::Teletex:
    case StringType::Ia5:
      return AttributeText{type, WidenName(CodePageOf(type), element->content)};
    case StringType::Bmp:
      return AttributeText{type, WidenUnits(kBmpUnitSize, element->content)};
    case StringType::Universal:
      return AttributeText{type, WidenUnits(kUniversalUnitSize, element->content)};
  }
  return std::nullopt;
}

Bytes WriteAttributeValue(StringType type, const wchar_t* text) {
  return ber::WriteElement(static_cast<ber::Tag>(type), AsBytes(NarrowName(type, text)));
}

std::optional<std::wstring> Common::ConvertAttrValueToWString(const ANY& value) {
  auto read = ReadAttributeValue(BytesOf(value));
  if (!read || read->type == StringType::Universal) return std::nullopt;
  // An empty BMPString is passed on as an empty text, while an empty string of another type counts
  // as no value.
  if (read->text.empty() && read->type != StringType::Bmp) return std::nullopt;
  return std::move(read->text);
}

// The encoding of everything the provider stores: a row of fields, each behind its length in four bytes.
// It is not DER so that no secret passes through a buffer that is not wiped.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>

#include "base/Bytes.h"
#include "base/Secret.h"

namespace csp {

inline constexpr size_t kFieldLengthSize = sizeof(uint32_t);

/// Most significant byte first.
template <class Number>
std::array<uint8_t, sizeof(Number)> NumberField(Number number) {
  std::array<uint8_t, sizeof(Number)> field;
  for (size_t i = 0; i < field.size(); ++i)
    field[field.size() - 1 - i] = static_cast<uint8_t>(number >> 8 * i);
  return field;
}

template <class Number>
Number FieldNumber(ByteView field) {
  Number number = 0;
  for (const uint8_t byte : field) number = number << 8 | byte;
  return number;
}

inline void AppendField(SecretBytes& row, ByteView field) {
  const auto length = NumberField(static_cast<uint32_t>(field.size()));
  row.insert(row.end(), length.begin(), length.end());
  row.insert(row.end(), field.begin(), field.end());
}

inline SecretBytes JoinFields(std::initializer_list<ByteView> fields) {
  SecretBytes row;
  for (const ByteView field : fields) AppendField(row, field);
  return row;
}

/// Views into `row`; nothing unless it is exactly `Count` fields.
template <size_t Count>
std::optional<std::array<ByteView, Count>> SplitFields(ByteView row) {
  std::array<ByteView, Count> fields;
  for (ByteView& field : fields) {
    if (row.size() < kFieldLengthSize) return std::nullopt;
    const auto length = FieldNumber<uint32_t>(row.first(kFieldLengthSize));
    row = row.subspan(kFieldLengthSize);
    if (row.size() < length) return std::nullopt;
    field = row.first(length);
    row = row.subspan(length);
  }
  if (!row.empty()) return std::nullopt;
  return fields;
}

}  // namespace csp

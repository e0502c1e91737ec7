// What all extension codecs share.
//
// A builder, `AsnObject<Extension> FormateX(const Record&)`, raises on failure. A parser,
// `RecordPtr<Record> FormateXStruct(const Extension&)`, gives null and leaves its codes in the error record.
#pragma once

#include <string_view>

#include "certdata/Der.h"
#include "runtime/CallerMemory.h"

/// An extension around a value that is already encoded. The critical flag is written only when it is set.
AsnObject<Extension> MakeExtension(std::string_view oid, bool critical, ByteView value);

inline bool IsCritical(const Extension& extension) {
  return IsTrue(extension.critical);
}

/// The encoding of the extension's own value.
inline ByteView ExtensionValue(const Extension& extension) {
  return BytesOf(extension.extnValue);
}

/// The first extension with this identifier, or null; `extensions` may be null.
const Extension* FindExtension(const Extensions* extensions, std::string_view oid);

/// Key usages or reason flags as a number: the first four octets, the first one lowest.
uint32_t PackBits(const BIT_STRING_t& bits);

/// The frame of a parser called `name`. `fill` gets a new record whose critical flag is set; when it raises,
/// `failure` is recorded and the result is null.
template <class Record, class Fill>
RecordPtr<Record> ParseExtension(const char* name, Error failure, const Extension& extension, Fill&& fill,
                                 std::source_location where = std::source_location::current()) {
  RecordPtr<Record> record = MakeRecord<Record>();
  if constexpr (requires { record->critical; }) record->critical = IsCritical(extension);
  const auto fillRecord = [&] { fill(*record); };
  if (!GuardStep(name, failure, fillRecord, where)) return nullptr;
  return record;
}

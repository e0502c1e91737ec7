// The untyped calls into the asn1c runtime. asn1/AsnObject.h has their typed forms and says what they
// promise.
#pragma once

#include <climits>

#include "base/Bytes.h"

/// The largest value that is decoded in memory: the runtime counts a string's bytes in an int.
inline constexpr size_t kLargestDecodedValue = INT_MAX - 1;

/// Describes one generated type; its instances are the `asn_DEF_<Type>`.
using AsnType = struct asn_TYPE_descriptor_s;

/// Releases `value`, which may be null, with everything in it.
void free_asn1(AsnType& type, void* value);

/// Both give a new value, or null.
void* DecodeValue(AsnType& type, ByteView ber);
void* DecodeValueHead(AsnType& type, ByteView head);

/// Empty on failure.
Bytes EncodeValue(AsnType& type, const void* value);

/// Both raise std::invalid_argument on failure.
Bytes EncodeWholeValue(AsnType& type, const void* value);
void* CloneValue(AsnType& type, const void* value);

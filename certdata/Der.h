// Decoding and encoding that record a failure and raise. Also brings in every generated type and its helpers.
#pragma once

#include <source_location>

#include "asn1/AsnObject.h"
#include "certdata/Common.h"
#include "runtime/errors/Failure.h"

/// Records Error::DecodeFailed and then `failure`, and raises, unless `ber` begins with one whole value.
template <class T>
AsnObject<T> DecodeOrFail(ByteView ber, AsnType& type, Error failure = Error::None,
                          std::source_location where = std::source_location::current()) {
  AsnObject<T> value = Common::GetDecode<T>(ber, type);
  Require(value, failure, where);
  return value;
}

template <class T>
AsnObject<T> DecodeOrFail(ByteView ber, Error failure = Error::None,
                          std::source_location where = std::source_location::current()) {
  return DecodeOrFail<T>(ber, AsnTraits<T>::kType, failure, where);
}

/// Records Error::EncodeFailed and then `failure`, and raises, when `value` lacks a mandatory part.
template <class T>
Bytes EncodeOrFail(const T& value, AsnType& type, Error failure = Error::None,
                   std::source_location where = std::source_location::current()) {
  Bytes der = Common::GetEncode(value, type);
  Require(!der.empty(), failure, where);
  return der;
}

template <class T>
Bytes EncodeOrFail(const T& value, Error failure = Error::None,
                   std::source_location where = std::source_location::current()) {
  return EncodeOrFail(value, AsnTraits<T>::kType, failure, where);
}

#pragma once

#include "asn1/AsnObject.h"

/// Raised where a request gets an error notice instead of an answer. A Failure leaves it without either.
struct Refusal {
  e_PKIFailureInfo reason;
  /// May be null.
  const wchar_t* text = nullptr;
};

inline void RefuseUnless(bool condition, const Refusal& refusal) {
  if (!condition) throw refusal;
}

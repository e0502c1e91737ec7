#pragma once

#include <optional>

#include "base/Bytes.h"

struct Extensions;

/// What the first subject or authority key identifier extension of a list says.
struct KeyId {
  static KeyId OfSubject(const Extensions* extensions);
  static KeyId OfAuthority(const Extensions* extensions);

  /// The extension is there, but does not decode.
  bool malformed = false;
  /// Nothing without the extension, and for an authority that is named only by issuer and serial number.
  std::optional<Bytes> value;

  /// For an authority's identifier: whether `subject` may be the key meant. An absent identifier on either
  /// side excludes nothing; a malformed one matches nothing that it would have to be compared with.
  bool Admits(const KeyId& subject) const {
    if (malformed) return false;
    return !value || (!subject.malformed && (!subject.value || subject.value == value));
  }
};

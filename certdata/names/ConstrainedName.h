#pragma once

#include <AsnTypes.h>

#include <string>

#include "certdata/names/CanonicalName.h"

/// A name of a certificate, or the base of a subtree, as name constraints see it (RFC 5280 4.2.1.10).
struct ConstrainedName {
  GeneralName_PR kind;
  std::string value{};  ///< UTF-8 of an e-mail address, DNS name or URI; the octets of an IP address or range
  CanonicalName directory{};

  static ConstrainedName From(const GeneralName& name);

  /// Whether LiesIn knows this kind of name.
  bool CanBeMatched() const;

  /// False for a subtree of another kind.
  bool LiesIn(const ConstrainedName& subtree) const;
};

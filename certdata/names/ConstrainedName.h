#pragma once

#include <AsnTypes.h>

#include <string>

#include "certdata/names/CanonicalName.h"

/// A name of a certificate, or the base of a subtree, as name constraints see it (RFC 5280 4.2.1.10).
struct ConstrainedName {
  GeneralName_PR kind;
  std::string value{};  ///< UTF-8 of an e-mail address, DNS name or URI; the octets of an IP address or range
  CanonicalName directory{};

  static ConstrainedName From(const Name& name);
  static ConstrainedName From(const GeneralName& name);

  /// Whether LiesIn knows this kind of name.
  bool CanBeMatched() const;

  /// The test for an excluded subtree; false for a subtree of another kind. A directory name lies in one
  /// when it has the subtree's attributes in any order: that holds also where the prefix rule of RFC 5280
  /// does.
  bool LiesIn(const ConstrainedName& subtree) const;

  /// The stricter test for a permitted subtree. A directory name must begin with the subtree's RDNs (RFC
  /// 5280 4.2.1.10), or "C=RU, O=Evil, CN=x, O=Good" would be a name of Good. Two RDNs match when they hold
  /// the same attributes in any order, whatever string types their text is in (RFC 5280 7.1).
  bool LiesInPermitted(const ConstrainedName& subtree) const;

  /// The work of one comparison with this name, in units of a short one.
  size_t Cost() const;
};

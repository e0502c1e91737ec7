#pragma once

#include <AsnTypes.h>

#include <string>

#include "certdata/names/CanonicalName.h"

/// A name of a certificate, or the base of a subtree, as name constraints see it (RFC 5280 4.2.1.10).
struct ConstrainedName {
  GeneralName_PR kind;
  std::string value{};  ///< UTF-8 of an e-mail address, DNS name or URI; the octets of an IP address or range
  CanonicalName directory{};
  CanonicalName shownDirectory{};  ///< What of `directory` a caller gets to see.

  static ConstrainedName From(const Name& name);
  static ConstrainedName From(const GeneralName& name);

  /// Whether LiesIn knows this kind of name.
  bool CanBeMatched() const;

  /// False for a subtree of another kind. A directory name needs the subtree's attributes in any order, not
  /// as a prefix: the names that this library issues put OGRN, SNILS, INN and e-mail before the country.
  bool LiesIn(const ConstrainedName& subtree) const;

  /// The stricter test for a permitted subtree. Otherwise "O=Evil, CN=x + O=Bank", which is shown as
  /// "CN=x, O=Evil", would pass for a name of the bank.
  bool VisiblyLiesIn(const ConstrainedName& subtree) const;

  /// The work of one comparison with this name, in units of a short one.
  size_t Cost() const;
};

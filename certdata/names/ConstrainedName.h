#pragma once

#include <string>

#include "certdata/names/CanonicalName.h"

struct GeneralName;

/// A name of a certificate, or the base of a subtree, as name constraints see it (RFC 5280 4.2.1.10).
struct ConstrainedName {
  int kind = 0;             ///< the alternative of GeneralName
  std::string octets{};     ///< of an e-mail address, DNS name, URI or IP address
  CanonicalName directory{};  ///< of a directory name

  static ConstrainedName From(const GeneralName& name);

  /// Whether LiesIn knows this kind of name.
  bool CanBeMatched() const;

  /// False for a subtree of another kind.
  bool LiesIn(const ConstrainedName& subtree) const;
};

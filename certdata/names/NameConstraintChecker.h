#pragma once

#include <vector>

#include "certdata/names/ConstrainedName.h"

/// The name constraints in force along one path (RFC 5280 6.1.3 b, c and 6.1.4 g). Going down from the trust
/// anchor, check each certificate and then add its own constraints. It works on the decoded certificates,
/// since the flat records lose names, and keeps no pointer into them.
class NameConstraintChecker {
 public:
  /// Adds the subtrees of a CA. An extension that does not decode adds none; refusing it when it is
  /// critical is the validator's part.
  void AddConstraints(const Certificate& authority);

  /// Whether the subject, its e-mail attributes and every alternative name satisfy each CA added so far.
  /// Always true while there is no subtree; otherwise false also when the names do not decode or are too
  /// many.
  bool CheckConstraints(const Certificate& cert) const;

 private:
  struct Constraints {
    std::vector<ConstrainedName> permitted;
    std::vector<ConstrainedName> excluded;
    bool critical = false;

    bool Admit(const ConstrainedName& name) const;
  };

  std::vector<Constraints> constraints_;  // kept apart: a name must satisfy every CA, not just one
  size_t subtreesCost_ = 0;
};

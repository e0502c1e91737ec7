#pragma once

#include <compare>
#include <string>
#include <vector>

struct Name;

/// A distinguished name for comparing. Unlike Cert_RDN it has every attribute, each on its own. Their order
/// and string types make no difference; text counts in the form of CanonicString, other values by encoding.
class CanonicalName {
 public:
  CanonicalName() = default;
  explicit CanonicalName(const Name& name);

  /// Only the attributes whose text a Cert_RDN shows: not the later ones of an RDN, nor a UniversalString.
  static CanonicalName ShownPartOf(const Name& name);

  bool IsEmpty() const { return attributes_.empty(); }

  /// Whether this name has every attribute of `subtree`.
  bool IncludeOtherRDN(const CanonicalName& subtree) const;

  /// A key for hashed indexes: equal exactly when the names are.
  std::string Key() const;

  friend auto operator<=>(const CanonicalName&, const CanonicalName&) = default;

 private:
  std::vector<std::string> attributes_;  // type and value of each, sorted
};

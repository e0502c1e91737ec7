#pragma once

#include <string>
#include <vector>

struct Name;

/// A distinguished name for comparing. Unlike Cert_RDN it has every attribute, each on its own. Text counts
/// in the form of CanonicString, other values by encoding; string types make no difference. Two names are
/// equal when they have the same attributes, in any order; StartsWith alone also compares their RDNs in
/// order.
class CanonicalName {
 public:
  CanonicalName() = default;
  explicit CanonicalName(const Name& name);

  bool IsEmpty() const { return attributes_.empty(); }

  /// Whether this name has every attribute of `subtree`.
  bool IncludeOtherRDN(const CanonicalName& subtree) const;

  /// Whether the RDNs of `prefix` begin this name, each with the same attributes as this name's (RFC 5280
  /// 7.1). Such a name also has every attribute of `prefix`.
  bool StartsWith(const CanonicalName& prefix) const;

  /// A key for hashed indexes: equal exactly when the names are.
  std::string Key() const;

  friend bool operator==(const CanonicalName& a, const CanonicalName& b) {
    return a.attributes_ == b.attributes_;
  }

 private:
  void Add(std::vector<std::string> rdn);

  std::vector<std::string> attributes_;         // type and value of each, sorted
  std::vector<std::vector<std::string>> rdns_;  // the same in their RDNs, each sorted, in the name's order
};

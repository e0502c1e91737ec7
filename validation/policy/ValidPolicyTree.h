#pragma once

#include <map>
#include <set>
#include <string_view>

/// Dotted identifiers, borrowed from the certificates and the caller.
using PolicySet = std::set<std::string_view>;
/// The subject-domain policies of each issuer-domain policy.
using PolicyMap = std::map<std::string_view, PolicySet>;

/// RFC 5280's valid_policy_tree, reduced to what decides whether it ends up empty.
///
/// The full tree can grow exponentially (RFC 9618). But nodes of one depth with the same policy have the same
/// future, so they are merged; and all that matters of a node's ancestors is whether the final intersection
/// with the user's policies would keep its branch. So only the deepest level is held, and pruning is
/// implicit.
class ValidPolicyTree {
 public:
  explicit ValidPolicyTree(PolicySet userPolicies);

  /// 6.1.3 (d), (e): the next level, for a certificate with these policies. anyPolicy must have been taken
  /// out of them where it is inhibited.
  void AddLevel(const PolicySet& policies);
  /// 6.1.4 (b) (1).
  void Map(const PolicyMap& mappings);
  /// 6.1.4 (b) (2).
  void DeleteMapped(const PolicyMap& mappings);

  bool IsEmpty() const { return leaves_.empty(); }
  /// 6.1.5 (g): whether the intersection with the user's policies is not empty.
  bool HasAcceptablePolicy() const;

 private:
  struct TreeLeaf {
    PolicySet expectedPolicies;
    /// On some branch down to it, the first policy other than anyPolicy is one of the user's.
    bool acceptable = false;
  };

  /// For a child of an anyPolicy node.
  bool UserAccepts(std::string_view policy) const;

  const PolicySet userPolicies_;
  std::map<std::string_view, TreeLeaf> leaves_;  // by valid_policy
};

/*
 * Carries the policies that survive down a certificate path, one merged level at a time. AddLevel
 * replaces the leaves with those of the next certificate; Map and DeleteMapped then edit that
 * level before the following AddLevel reads its expected policies. Once the leaves are empty, no
 * later call adds any.
 */
#include "validation/policy/ValidPolicyTree.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "base/Oids.h"

ValidPolicyTree::ValidPolicyTree(PolicySet userPolicies) : userPolicies_(std::move(userPolicies)) {
  // A branch of nothing but anyPolicy stands for whichever policy the user has.
  leaves_[oid::kAnyPolicy] = {{oid::kAnyPolicy}, !userPolicies_.empty()};
}

void ValidPolicyTree::AddLevel(const PolicySet& policies) {
  const auto parents = std::exchange(leaves_, {});
  const bool assertsAny = policies.contains(oid::kAnyPolicy);
  for (const TreeLeaf& parent : parents | std::views::values) {
    for (const std::string_view policy : parent.expectedPolicies) {
      if (!assertsAny && !policies.contains(policy)) continue;
      TreeLeaf& child = leaves_[policy];
      child.expectedPolicies.insert(policy);
      // Parents that share a child are merged, so one acceptable parent is enough: with A and B
      // both mapped to C, C is acceptable if either was.
      child.acceptable |= parent.acceptable;
    }
  }
  if (!parents.contains(oid::kAnyPolicy)) return;
  // insert leaves a child made by the loop above as it is, so a policy that some parent expected
  // keeps the flag it got there.
  for (const std::string_view policy : policies) leaves_.insert({policy, {{policy}, UserAccepts(policy)}});
}

void ValidPolicyTree::Map(const PolicyMap& mappings) {
  for (const auto& [policy, equivalents] : mappings) {
    if (const auto leaf = leaves_.find(policy); leaf != leaves_.end()) {
      leaf->second.expectedPolicies = equivalents;
    } else if (leaves_.contains(oid::kAnyPolicy)) {
      leaves_[policy] = {equivalents, UserAccepts(policy)};
    }
  }
}

void ValidPolicyTree::DeleteMapped(const PolicyMap& mappings) {
  for (const std::string_view policy : mappings | std::views::keys) leaves_.erase(policy);
}

bool ValidPolicyTree::HasAcceptablePolicy() const {
  return std::ranges::any_of(leaves_ | std::views::values, &TreeLeaf::acceptable);
}

bool ValidPolicyTree::UserAccepts(std::string_view policy) const {
  const bool acceptsAll = userPolicies_.size() == 1 && userPolicies_.contains(oid::kAnyPolicy);
  return acceptsAll || userPolicies_.contains(policy);
}

// The policy steps of RFC 5280 6.1.
#include "validation/policy/PolicyCheck.h"

#include <algorithm>

#include "base/Oids.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"
#include "validation/path/CertChain.h"

namespace {

/// How many more certificates may follow before a restriction takes effect.
class Countdown {
 public:
  // The path length is out of reach unless a certificate sets a lower limit: a path of three
  // starts at 3 and counts two certificates at most, which leaves 1.
  Countdown(bool inEffect, size_t pathLength) : left_(inEffect ? 0 : static_cast<int64_t>(pathLength)) {}

  bool InEffect() const { return left_ <= 0; }
  // May go below zero, which still means in effect.
  void Count() { --left_; }

  template <class Integer>
  void LimitTo(const Integer* limit) {
    // A limit can only tighten: with 3 left, a limit of 1 gives 1, and a later 5 changes nothing.
    // Null stands for an absent field.
    if (limit) left_ = std::min<int64_t>(left_, *limit);
  }

 private:
  int64_t left_;
};

PolicyMap MappingsOf(const ParsedCert& cert) {
  PolicyMap mappings;
  if (const PolicyMapping* extension = cert.ExtensionsOrNone().policyMappings) {
    for (const PolicyMappingPair* pair : std::span(extension->mappings, extension->count)) {
      // Several pairs can name the same issuer policy, and their subject policies gather in one
      // set.
      mappings[TextOrEmpty(pair->issuerDomainPolicy)].insert(TextOrEmpty(pair->subjectDomainPolicy));
    }
  }
  return mappings;
}

bool MapsAnyPolicy(const PolicyMap& mappings) {
  return mappings.contains(oid::kAnyPolicy) || std::ranges::any_of(mappings, [](const auto& entry) {
           return entry.second.contains(oid::kAnyPolicy);
         });
}

PolicySet UserPoliciesOf(const CheckPolicyParam& param) {
  const auto policies = CallerList(param.userInitialPolicySet, param.count);
  return {policies.begin(), policies.end()};
}

/// The state variables of 6.1.2. Each step is false when it rejects the path.
class PolicyState {
 public:
  PolicyState(const CheckPolicyParam& param, size_t pathLength)
      : tree_(UserPoliciesOf(param)),
        requireExplicit_(param.initialExplicitPolicy, pathLength),
        inhibitMapping_(param.initialPolicyMappingInhibit, pathLength),
        inhibitAny_(param.initialAnyPolicyInhibit, pathLength) {}

  bool PassAuthority(const ParsedCert& cert) {
    const bool selfIssued = Common::IsSelfPublished(cert);
    // The level must be in the tree before its mappings are applied.
    if (!AddPolicies(cert, selfIssued) || !ApplyMappings(cert)) return false;
    if (!selfIssued) CountCertificate();
    // Comes after the counting, so that a certificate does not use up its own limit: a
    // requireExplicitPolicy of 1 spares the next certificate and binds the one after it, if
    // neither is self-issued.
    ApplyConstraints(cert.ExtensionsOrNone());
    return true;
  }

  // 6.1.5 (a), (b), (g).
  bool PassEndCertificate(const ParsedCert& cert) {
    // Even a self-issued end certificate gets no exemption from an inhibited anyPolicy.
    if (!AddPolicies(cert, /*selfIssuedAuthority=*/false)) return false;
    CountCertificate();
    // A requireExplicitPolicy of 0 in the end certificate itself still takes effect for the test
    // below.
    ApplyConstraints(cert.ExtensionsOrNone());
    return !requireExplicit_.InEffect() || tree_.HasAcceptablePolicy();
  }

 private:
  // 6.1.3 (d) to (f).
  bool AddPolicies(const ParsedCert& cert, bool selfIssuedAuthority) {
    PolicySet policies = PoliciesOf(cert);
    // From here on an inhibited anyPolicy counts as not asserted; a self-issued authority may
    // still pass it on.
    if (inhibitAny_.InEffect() && !selfIssuedAuthority) policies.erase(oid::kAnyPolicy);
    tree_.AddLevel(policies);
    // An empty tree rejects the path only once an explicit policy is required.
    return !requireExplicit_.InEffect() || !tree_.IsEmpty();
  }

  // 6.1.4 (a), (b).
  bool ApplyMappings(const ParsedCert& cert) {
    const PolicyMap mappings = MappingsOf(cert);
    if (MapsAnyPolicy(mappings)) return false;
    // While mapping is inhibited, a mapped policy is removed and not translated, as 6.1.4 (b) (2)
    // demands.
    if (inhibitMapping_.InEffect()) {
      tree_.DeleteMapped(mappings);
    } else {
      tree_.Map(mappings);
    }
    return true;
  }

  // 6.1.4 (h).
  void CountCertificate() {
    for (Countdown* countdown : {&requireExplicit_, &inhibitMapping_, &inhibitAny_}) countdown->Count();
  }

  // 6.1.4 (i), (j).
  void ApplyConstraints(const CertExtensions& extensions) {
    if (const PolConstraints* constraints = extensions.policyConstraints) {
      requireExplicit_.LimitTo(constraints->requireExplicitPolicy);
      inhibitMapping_.LimitTo(constraints->inhibitPolicyMapping);
    }
    if (extensions.inhibitAnyPolicy) inhibitAny_.LimitTo(&extensions.inhibitAnyPolicy->skipCerts);
  }

  ValidPolicyTree tree_;
  Countdown requireExplicit_;
  Countdown inhibitMapping_;
  Countdown inhibitAny_;
};

}  // namespace

PolicySet PoliciesOf(const ParsedCert& cert) {
  PolicySet policies;
  if (const CertPolicies* extension = cert.ExtensionsOrNone().policies) {
    for (const CP_PolicyInformation& policy : CallerRecords(extension->policies, extension->count)) {
      policies.insert(TextOrEmpty(policy.policyIdentifier));
    }
  }
  return policies;
}

bool Common::CheckPolicyCorrect(std::span<const CertPtr> path, const CheckPolicyParam& param) {
  // A lone certificate is the top of its path, whose policies are not processed. The subtraction
  // below also needs at least two.
  if (path.size() < 2) return true;
  PolicyState state(param, path.size());
  // Leaves out the top and the end certificate: of four, indexes 1 and 2 pass here and index 3 in
  // the last step.
  for (const CertPtr& authority : path.subspan(1, path.size() - 2)) {
    if (!state.PassAuthority(*authority)) return false;
  }
  return state.PassEndCertificate(*path.back());
}

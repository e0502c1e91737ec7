/*
 * Builds and parses the inhibit-any-policy, policy constraints and policy mappings extensions. The
 * first two carry skip counts, and the third carries pairs of policy identifiers. Parsed mappings
 * pass through a sorted multimap before they become records, so their order can differ from the
 * encoding. Builders raise on bad input, while parsers return null through ParseExtension.
 */
#include "certdata/extensions/PolicyCodecs.h"

#include <map>

#include "base/Oids.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

/// Subject-domain policies by issuer-domain policy; equal keys keep the order in which they came.
using PolicyPairs = std::multimap<std::string, std::string>;

// Zero is a meaningful count, so absence needs a null pointer and each present count gets its own
// cell. A negative count reads as absent. The cell belongs to the record and is freed with it.
int64_t* CopySkipCerts(const SkipCerts_t* skipCerts) {
  if (!skipCerts || *skipCerts < 0) return nullptr;
  auto* cell = AllocateZeroed<int64_t>();
  *cell = *skipCerts;
  return cell;
}

// Keys are ordered as text, so 1.2.10 comes before 1.2.9. An issuer policy mapped to two subject
// policies keeps both pairs.
PolicyPairs ReadablePairs(const PolicyMappings& mappings) {
  PolicyPairs pairs;
  for (const auto& entry : Items(mappings)) {
    std::string issuerPolicy = OidText(entry.issuerDomainPolicy);
    std::string subjectPolicy = OidText(entry.subjectDomainPolicy);
    // A pair is useful only with both identifiers, so one that cannot be read drops its pair and
    // the rest go on.
    if (issuerPolicy.empty() || subjectPolicy.empty()) continue;
    pairs.emplace(std::move(issuerPolicy), std::move(subjectPolicy));
  }
  return pairs;
}

RecordPtr<PolicyMappingPair> CopyPair(const PolicyPairs::value_type& policies) {
  auto pair = MakeRecord<PolicyMappingPair>();
  pair->issuerDomainPolicy = CopyText(policies.first);
  pair->subjectDomainPolicy = CopyText(policies.second);
  return pair;
}

}  // namespace

AsnObject<Extension> FormateInhibitAnyPolicy(const InhibitAnyPolicy& inhibit) {
  const AutoLogger trace(__func__);
  return MakeExtension(oid::kInhibitAnyPolicy, inhibit.critical,
                       EncodeOrFail(SkipCerts_t{inhibit.skipCerts}, asn_DEF_InhibitAnyPolicy));
}

RecordPtr<InhibitAnyPolicy> FormateInhibitAnyPolicyStruct(const Extension& extension) {
  return ParseExtension<InhibitAnyPolicy>(
      __func__, Error::BadInhibitAnyPolicy, extension, [&](auto& inhibit) {
        // SkipCerts_t is a plain number type, so the ASN.1 descriptor has to be named explicitly.
        const auto value = DecodeOrFail<SkipCerts_t>(ExtensionValue(extension), asn_DEF_InhibitAnyPolicy);
        // The record's field is narrower than the decoded number: 5000000000 becomes 2147483647.
        // Unlike in CopySkipCerts, a negative count is kept.
        inhibit.skipCerts = static_cast<int32_t>(std::clamp<SkipCerts_t>(*value, INT32_MIN, INT32_MAX));
      });
}

AsnObject<Extension> FormatePolicyConstraints(const PolConstraints& constraints) {
  const AutoLogger trace(__func__);
  // RFC 5280 forbids an empty policy constraints sequence, so at least one limit must be given.
  Require(constraints.requireExplicitPolicy || constraints.inhibitPolicyMapping,
          Error::BadExtensionParameters);
  const auto value = AsnObject<PolicyConstraints>::Create();
  if (constraints.requireExplicitPolicy)
    Ensure(value->requireExplicitPolicy) = *constraints.requireExplicitPolicy;
  if (constraints.inhibitPolicyMapping)
    Ensure(value->inhibitPolicyMapping) = *constraints.inhibitPolicyMapping;
  return MakeExtension(oid::kPolicyConstraints, constraints.critical, EncodeOrFail(*value));
}

RecordPtr<PolConstraints> FormatePolicyConstraintsStruct(const Extension& extension) {
  return ParseExtension<PolConstraints>(
      __func__, Error::BadPolicyConstraints, extension, [&](auto& constraints) {
        const auto value = DecodeOrFail<PolicyConstraints>(ExtensionValue(extension));
        constraints.requireExplicitPolicy = CopySkipCerts(value->requireExplicitPolicy);
        constraints.inhibitPolicyMapping = CopySkipCerts(value->inhibitPolicyMapping);
      });
}

AsnObject<Extension> FormatePolicyMappings(const PolicyMapping& mapping) {
  const AutoLogger trace(__func__);
  Require(mapping.count != 0 && mapping.mappings, Error::BadExtensionParameters);
  const auto value = AsnObject<PolicyMappings>::Create();
  for (const PolicyMappingPair* pair : std::span(mapping.mappings, mapping.count)) {
    Require(pair, Error::BadExtensionParameters);
    // The entry is filled in place. If an identifier is refused, the raise discards the whole list
    // with value.
    auto& entry = AppendNew(*value);
    Require(Common::SetObjectIdentifier(entry.issuerDomainPolicy, TextOrEmpty(pair->issuerDomainPolicy)));
    Require(Common::SetObjectIdentifier(entry.subjectDomainPolicy, TextOrEmpty(pair->subjectDomainPolicy)));
  }
  return MakeExtension(oid::kPolicyMappings, mapping.critical, EncodeOrFail(*value));
}

RecordPtr<PolicyMapping> FormatePolicyMappingsStruct(const Extension& extension) {
  return ParseExtension<PolicyMapping>(__func__, Error::BadPolicyMappings, extension, [&](auto& mapping) {
    // The decoded value is a temporary that ends with this statement. That works because the pairs
    // hold their own strings.
    const PolicyPairs pairs = ReadablePairs(*DecodeOrFail<PolicyMappings>(ExtensionValue(extension)));
    // This also fails a list whose pairs were all skipped as unreadable.
    Require(!pairs.empty());
    FillRecords(mapping.mappings, mapping.count, pairs, CopyPair);
  });
}

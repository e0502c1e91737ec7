/*
 * Reduces a distinguished name to byte strings that can be compared directly. Each attribute
 * becomes one string, stored twice: in a flat sorted list that serves equality, subset tests and
 * Key, and within its RDN for StartsWith.
 */
#include "certdata/names/CanonicalName.h"

#include <algorithm>
#include <ranges>

#include "asn1/AsnValues.h"
#include "asn1/ber/Tlv.h"
#include "certdata/names/AttributeValue.h"
#include "certdata/names/CertRdn.h"
#include "runtime/text/Text.h"

namespace {

/// The attribute's encoding, with any text as a canonical UTF8String. Being BER, it shows where it ends.
std::string CanonicalAttribute(const AttributeTypeAndValue& attribute) {
  // The type comes first, so equal text under two attribute types gives different strings.
  Bytes encoding = ber::WriteElement(ber::kOid, BytesOf(attribute.type));
  if (const auto value = ReadAttributeValue(BytesOf(attribute.value))) {
    // Text that was read, not a caller's: what WriteAttributeValue would refuse is kept as ToUtf8 has it.
    Append(encoding, ber::WriteElement(static_cast<ber::Tag>(StringType::Utf8),
                                       AsBytes(ToUtf8(CanonicString(value->text)))));
  } else {
    Append(encoding, BytesOf(attribute.value));
  }
  return std::string(AsText(encoding));
}

}  // namespace

CanonicalName::CanonicalName(const Name& name) {
  for (const auto& rdn : Items(name.choice.rdnsequence)) {
    std::vector<std::string> attributes;
    for (const auto& attribute : Items(rdn)) attributes.push_back(CanonicalAttribute(attribute));
    Add(std::move(attributes));
  }
  // IncludeOtherRDN searches this list by bisection, and equality and Key rely on one fixed order,
  // so it must be sorted once the last RDN is in.
  std::ranges::sort(attributes_);
}

void CanonicalName::Add(std::vector<std::string> rdn) {
  // The strings are copied before `rdn` is moved away below.
  attributes_.insert(attributes_.end(), rdn.begin(), rdn.end());
  std::ranges::sort(rdn);
  rdns_.push_back(std::move(rdn));
}

// Repeats are not counted: a subtree that lists one attribute twice is satisfied by a single
// occurrence here.
bool CanonicalName::IncludeOtherRDN(const CanonicalName& subtree) const {
  return std::ranges::all_of(subtree.attributes_, [this](const std::string& attribute) {
    return std::ranges::binary_search(attributes_, attribute);
  });
}

// The order of RDNs matters but not the order inside one, because Add sorted it. An empty prefix
// begins any name.
bool CanonicalName::StartsWith(const CanonicalName& prefix) const {
  return prefix.rdns_.size() <= rdns_.size() &&
         std::ranges::equal(prefix.rdns_, rdns_ | std::views::take(prefix.rdns_.size()));
}

std::string CanonicalName::Key() const {
  std::string key;
  for (const std::string& attribute : attributes_) key += attribute;
  return key;
}

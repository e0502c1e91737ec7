#include "certdata/names/NameConstraintChecker.h"

#include <algorithm>

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/AttributeValue.h"
#include "certdata/names/IpAddress.h"
#include "runtime/text/Text.h"

namespace {

using Names = std::vector<ConstrainedName>;

/// Every name is compared with every subtree, and anyone can make a chain with thousands of both.
constexpr size_t kMaxCost = 1 << 20;

size_t CostOf(const Names& names) {
  size_t cost = 0;
  for (const ConstrainedName& name : names) cost += name.Cost();
  return cost;
}

/// Every occurrence, so that a repeated extension hides nothing.
auto ExtensionsOf(const Certificate& cert, const char* oid) {
  return Items(cert.tbsCertificate.extensions) |
         std::views::filter([oid](const Extension& extension) { return IsOid(extension.extnID, oid); });
}

Names ReadSubtrees(const GeneralSubtrees* subtrees) {
  Names bases;
  for (const GeneralSubtree& subtree : Items(subtrees)) {
    ConstrainedName base = ConstrainedName::From(subtree.base);
    // Unlike an empty DNS name, an empty e-mail or URI constraint has no meaning.
    const bool needsText =
        base.kind == GeneralName_PR_rfc822Name || base.kind == GeneralName_PR_uniformResourceIdentifier;
    if (!needsText || !base.value.empty()) bases.push_back(std::move(base));
  }
  return bases;
}

/// Gathers the names of a certificate, those that lie inside other names included.
class NameCollector {
 public:
  void AddSubject(const Name& subject) {
    if (!CanonicalName(subject).IsEmpty()) AddDirectoryName(subject);
  }

  void AddAlternativeName(const GeneralName& name) {
    if (name.present == GeneralName_PR_directoryName) return AddDirectoryName(name.choice.directoryName);
    if (name.present == GeneralName_PR_iPAddress) return AddIpAddress(BytesOf(name.choice.iPAddress));
    names_.push_back(ConstrainedName::From(name));
  }

  const Names& names() const { return names_; }

 private:
  void AddDirectoryName(const Name& name) {
    names_.push_back(ConstrainedName::From(name));
    for (const auto& rdn : Items(name.choice.rdnsequence)) {
      for (const auto& attribute : Items(rdn)) {
        if (IsOid(attribute.type, oid::kEmailAddress)) AddEmailAttribute(attribute.value);
      }
    }
  }

  void AddEmailAttribute(const ANY& value) {
    const auto address = ReadAttributeValue(BytesOf(value));
    names_.push_back({GeneralName_PR_rfc822Name, address ? ToUtf8(address->text) : ""});
  }

  /// The address that a caller is shown. Octets that spell one address and are another count as both.
  void AddIpAddress(ByteView octets) {
    const Bytes shown = ParseIpAddress(ToUtf8(IpAddressText(octets))).value_or(ToBytes(octets));
    names_.push_back({GeneralName_PR_iPAddress, std::string(AsText(shown))});
    if (IsIpAddressSize(octets.size()) && !SameBytes(shown, octets)) {
      names_.push_back({GeneralName_PR_iPAddress, std::string(AsText(octets))});
    }
  }

  Names names_;
};

}  // namespace

void NameConstraintChecker::AddConstraints(const Certificate& authority) {
  for (const Extension& extension : ExtensionsOf(authority, oid::kNameConstraints)) {
    const auto value = TryDecode<NameConstraintsSyntax>(ExtensionValue(extension));
    if (!value) continue;
    Constraints added{ReadSubtrees(value->permittedSubtrees), ReadSubtrees(value->excludedSubtrees),
                      IsCritical(extension)};
    if (added.permitted.empty() && added.excluded.empty()) continue;
    subtreesCost_ += CostOf(added.permitted) + CostOf(added.excluded);
    constraints_.push_back(std::move(added));
  }
}

bool NameConstraintChecker::CheckConstraints(const Certificate& cert) const {
  if (constraints_.empty()) return true;

  NameCollector collector;
  collector.AddSubject(cert.tbsCertificate.subject);
  for (const Extension& extension : ExtensionsOf(cert, oid::kSubjectAltName)) {
    const auto names = TryDecode<GeneralNames>(ExtensionValue(extension));
    if (!names) return false;  // a more lenient reader may find names there
    for (const GeneralName& name : Items(*names)) collector.AddAlternativeName(name);
  }

  if (CostOf(collector.names()) * subtreesCost_ > kMaxCost) return false;
  return std::ranges::all_of(constraints_, [&](const Constraints& constraints) {
    return std::ranges::all_of(collector.names(), [&](const auto& name) { return constraints.Admit(name); });
  });
}

bool NameConstraintChecker::Constraints::Admit(const ConstrainedName& name) const {
  const auto sameKind = [&](const ConstrainedName& subtree) { return subtree.kind == name.kind; };
  const auto contains = [&](const ConstrainedName& subtree) { return name.LiesIn(subtree); };
  const auto permits = [&](const ConstrainedName& subtree) { return name.LiesInPermitted(subtree); };
  const bool restricted = std::ranges::any_of(permitted, sameKind);
  // RFC 5280 4.2.1.10: a critical constraint is either processed or the certificate is refused.
  if (!name.CanBeMatched()) return !critical || (!restricted && std::ranges::none_of(excluded, sameKind));
  return std::ranges::none_of(excluded, contains) && (!restricted || std::ranges::any_of(permitted, permits));
}

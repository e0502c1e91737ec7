/*
 * Decides whether a certificate's name falls within a name-constraint subtree. From brings both
 * sides into the same form, then LiesIn picks the matcher for their common kind from kMatchers.
 * LiesInPermitted builds on that and adds the prefix rule for directory names. A kind without a
 * matcher never lies in a subtree, which CanBeMatched lets callers find out beforehand.
 */
#include "certdata/names/ConstrainedName.h"

#include <algorithm>

#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/IpAddress.h"
#include "certdata/names/NameText.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr size_t kShortNameSize = 64;

/// Neither case nor the root's period makes it another host.
std::string CanonicalHost(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  return LowerAscii(host);
}

/// "example.org" stands for that one host, ".example.org" for those below it.
bool HostMatches(std::string_view host, std::string_view constraint) {
  const std::string name = CanonicalHost(host);
  const std::string base = CanonicalHost(constraint);
  return base.starts_with('.') ? name.size() > base.size() && name.ends_with(base) : name == base;
}

std::string_view HostOfUri(std::string_view uri) {
  constexpr std::string_view kAfterScheme = "://";
  const size_t delimiter = uri.find_first_of(":/?#@");
  // Only the first delimiter can end a scheme, so a "://" further on, in a path or query, is not
  // mistaken for it.
  if (delimiter != kNone && uri.substr(delimiter).starts_with(kAfterScheme)) {
    uri.remove_prefix(delimiter + kAfterScheme.size());
  }
  // The authority is cut off before the search for '@', because a path or query may contain that
  // character too.
  std::string_view authority = uri.substr(0, uri.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != kNone) authority.remove_prefix(at + 1);
  return authority.substr(0, authority.find(':'));
}

bool ChechRFC822Name(const ConstrainedName& name, const ConstrainedName& subtree) {
  const std::string_view address = name.value;
  const std::string_view constraint = subtree.value;
  // The last '@' is the separator, since a quoted local part may hold others.
  const size_t at = address.rfind('@');
  // Without a local part and a separator there is no host to compare, so only identical text
  // matches.
  if (at == kNone || at == 0) return address == constraint;

  const std::string_view host = address.substr(at + 1);
  // A constraint without '@' names a host or, with a leading period, the hosts below it.
  if (constraint.find('@') == kNone) return HostMatches(host, constraint);
  // One mailbox; RFC 5280 7.5 keeps the case of its local part.
  return constraint.starts_with(address.substr(0, at + 1)) &&
         CanonicalHost(constraint.substr(at + 1)) == CanonicalHost(host);
}

bool ChechDNSName(const ConstrainedName& name, const ConstrainedName& subtree) {
  return subtree.value.empty() || HostMatches(name.value, subtree.value) ||
         HostMatches(name.value, "." + subtree.value);
}

bool ChechURL(const ConstrainedName& name, const ConstrainedName& subtree) {
  return HostMatches(HostOfUri(name.value), subtree.value);
}

bool CheckIpAddress(const ConstrainedName& name, const ConstrainedName& subtree) {
  return IsInIpRange(AsBytes(name.value), AsBytes(subtree.value));
}

bool CheckDirectoryName(const ConstrainedName& name, const ConstrainedName& subtree) {
  return name.directory.IncludeOtherRDN(subtree.directory);
}

struct Matcher {
  GeneralName_PR kind;
  bool (*liesIn)(const ConstrainedName& name, const ConstrainedName& subtree);
};

// CanBeMatched and LiesIn both consult this table, so a kind added here becomes known to both.
constexpr Matcher kMatchers[] = {
    {GeneralName_PR_directoryName, CheckDirectoryName},
    {GeneralName_PR_rfc822Name, ChechRFC822Name},
    {GeneralName_PR_dNSName, ChechDNSName},
    {GeneralName_PR_uniformResourceIdentifier, ChechURL},
    {GeneralName_PR_iPAddress, CheckIpAddress},
};

const Matcher* FindMatcher(GeneralName_PR kind) {
  const auto* found = std::ranges::find(kMatchers, kind, &Matcher::kind);
  return found == std::end(kMatchers) ? nullptr : found;
}

}  // namespace

ConstrainedName ConstrainedName::From(const Name& name) {
  return {.kind = GeneralName_PR_directoryName, .directory = CanonicalName(name)};
}

ConstrainedName ConstrainedName::From(const GeneralName& name) {
  switch (name.present) {
    case GeneralName_PR_directoryName:
      return From(name.choice.directoryName);
    case GeneralName_PR_iPAddress:
      // Address octets stay as they are, because IsInIpRange works on their bits and a text
      // conversion could change them.
      return {name.present, std::string(AsText(OctetsOf(name)))};
    default:
      // The text that a caller gets to see: octets that the conversion drops must not hide a name.
      return {name.present, ToUtf8(WidenName(kCodePageUtf8, OctetsOf(name)))};
  }
}

bool ConstrainedName::CanBeMatched() const {
  return FindMatcher(kind) != nullptr;
}

bool ConstrainedName::LiesIn(const ConstrainedName& subtree) const {
  // Names of different kinds get no matcher, so a matcher may rely on both sides having its kind.
  const Matcher* matcher = kind == subtree.kind ? FindMatcher(kind) : nullptr;
  return matcher && matcher->liesIn(*this, subtree);
}

bool ConstrainedName::LiesInPermitted(const ConstrainedName& subtree) const {
  if (!LiesIn(subtree)) return false;
  // The attribute test alone ignores order; for directory names the RDN sequence has to agree as
  // well.
  return kind != GeneralName_PR_directoryName || directory.StartsWith(subtree.directory);
}

// Never zero, even for an empty name. A value of 130 octets costs 1 + 130 / 64 = 3. A name fills
// either `value` or `directory`, so the sum measures whichever is in use.
size_t ConstrainedName::Cost() const {
  return 1 + (value.size() + directory.Key().size()) / kShortNameSize;
}

/*
 * Compares, splits and frees the flat form of a name, where repeated values share one field.
 * CanonicString is the common ground: the comparisons and RdnIndexKey pass text through it, which
 * keeps the key in step with operator==. Both of those walk kNameAttributes, as does the release
 * of the fixed fields.
 */
#include "certdata/names/CertRdn.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <utility>

#include "certdata/names/NameAttributes.h"
#include "runtime/CallerMemory.h"

namespace {

std::wstring toWLower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& letter : lower) letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
  return lower;
}

}  // namespace

void FreeResourse(Cert_RDN& name) {
  for (const NameAttribute& attribute : kNameAttributes) FreeAndClear(name.*attribute.field);
  FreeArray(name.other, name.otherCount);
}

void FreeResourse(Cert_RDN_OtherData& attribute) {
  FreeAndClear(attribute.oid, attribute.value);
}

// For example, "  Foo \t Bar " becomes "foo bar".
std::wstring CanonicString(std::wstring_view value) {
  const std::locale locale;
  const auto& classes = std::use_facet<std::ctype<wchar_t>>(locale);
  std::wstring canonical;
  bool blankPending = false;
  for (const wchar_t character : toWLower(value)) {
    if (classes.is(std::ctype_base::space, character)) {
      // A blank is only noted here and written when another character follows, which drops
      // trailing space; leading space is never noted, as nothing has been written yet.
      blankPending = !canonical.empty();
      continue;
    }
    if (std::exchange(blankPending, false)) canonical += L' ';
    canonical += character;
  }
  return canonical;
}

bool CanonicalCompare(const wchar_t* a, const wchar_t* b) {
  return a && b && CanonicString(a) == CanonicString(b);
}

// "A & B" gives "A", then drops 1 + 3 characters and gives "B". The min matters for the last
// value, which has no separator behind it to remove.
std::vector<std::wstring> SplitAll(std::wstring_view field) {
  std::vector<std::wstring> values;
  while (!field.empty()) {
    const std::wstring_view value = field.substr(0, field.find(kRdnValueSeparator));
    values.emplace_back(value);
    field.remove_prefix(std::min(field.size(), value.size() + kRdnValueSeparator.size()));
  }
  return values;
}

std::set<std::wstring> Split(std::wstring_view field) {
  const auto values = SplitAll(field);
  std::set<std::wstring> distinct(values.begin(), values.end());
  distinct.erase(L"");
  return distinct;
}

// Canonical form is taken before splitting, so "A  &  B" separates like "a & b". The sets are
// sorted, as std::ranges::includes requires. A pattern without values is contained in any present
// field.
bool CanonicalCompareWithSplit(const wchar_t* field, const wchar_t* pattern) {
  return field && pattern &&
         std::ranges::includes(Split(CanonicString(field)), Split(CanonicString(pattern)));
}

bool IncludedOtherData(const Cert_RDN& name, const Cert_RDN_OtherData& attribute) {
  return attribute.oid && std::string_view(attribute.oid) == oid::kCommonName &&
         CanonicalCompareWithSplit(name.commonName, attribute.value);
}

bool operator==(const Cert_RDN& a, const Cert_RDN& b) {
  return std::ranges::all_of(kNameAttributes, [&](const NameAttribute& attribute) {
    const wchar_t* first = a.*attribute.field;
    const wchar_t* second = b.*attribute.field;
    // A field absent from both names counts as equal; absent against empty does not, since
    // CanonicalCompare refuses a null.
    return (!first && !second) || CanonicalCompare(first, second);
  });
}

std::string RdnIndexKey(const Cert_RDN& name) {
  // Each field ends in a zero, which no value contains; the mark tells an empty field from an absent one.
  std::wstring key;
  for (const NameAttribute& attribute : kNameAttributes) {
    // A common name "Foo" adds "=foo" and the closing zero, an empty one "=" and the zero, an
    // absent one the zero alone.
    if (const wchar_t* value = name.*attribute.field) key += L'=' + CanonicString(value);
    key += L'\0';
  }
  // The key holds the raw bytes of the wide characters, zeros included, so its length must be
  // passed along and it can't be handled as a C string.
  return {reinterpret_cast<const char*>(key.data()), key.size() * sizeof(wchar_t)};
}

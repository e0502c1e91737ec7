// Operations on the flat form of a name. Common converts it from and to a Name and text.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zorv/names.h"

/// Joins the values of a repeated attribute in one field.
inline constexpr std::wstring_view kRdnValueSeparator = L" & ";

void FreeResourse(Cert_RDN& name);
void FreeResourse(Cert_RDN_OtherData& attribute);

/// Lower case, without outer white space, inner runs of it reduced to one blank; both as the locale has it.
std::wstring CanonicString(std::wstring_view value);

/// Whether both are present and equal in canonical form.
bool CanonicalCompare(const wchar_t* a, const wchar_t* b);

/// The values of a field in their order, empty ones included except at the end.
std::vector<std::wstring> SplitAll(std::wstring_view field);

/// The distinct, non-empty values of a field.
std::set<std::wstring> Split(std::wstring_view field);

/// Whether both are present and every value of `pattern` is one of `field`, in canonical form.
bool CanonicalCompareWithSplit(const wchar_t* field, const wchar_t* pattern);

/// Whether `attribute` is a common name that `name` has. No other attribute is ever found.
bool IncludedOtherData(const Cert_RDN& name, const Cert_RDN_OtherData& attribute);

/// Compares the fixed fields in canonical form and ignores `other`. Good for finding candidates that a
/// signature check will confirm; where the name alone decides, use CanonicalName.
bool operator==(const Cert_RDN& a, const Cert_RDN& b);

/// A key for indexes: two names have the same key exactly when operator== holds.
std::string RdnIndexKey(const Cert_RDN& name);

// The attributes that have a field in Cert_RDN.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "base/Oids.h"
#include "certdata/names/AttributeValue.h"
#include "zorv/names.h"

struct NameAttribute {
  wchar_t* Cert_RDN::*field;
  std::string_view oid;
  StringType writtenAs;
  int positionInText;
  /// Its keys in the text form, where the first is the one written. Without any, the key is the identifier.
  std::array<std::string_view, 3> keys{};
};

/// In the order in which a Name is written.
inline constexpr NameAttribute kNameAttributes[] = {
    {&Cert_RDN::ogrn, oid::kOgrn, StringType::Numeric, 19},
    {&Cert_RDN::snils, oid::kSnils, StringType::Numeric, 18},
    {&Cert_RDN::inn, oid::kInn, StringType::Numeric, 17},
    {&Cert_RDN::emailAddress, oid::kEmailAddress, StringType::Ia5, 5, {"E", "Email"}},
    {&Cert_RDN::countryName, oid::kCountry, StringType::Printable, 6, {"C"}},
    {&Cert_RDN::stateOrProvinceName, oid::kState, StringType::Utf8, 7, {"S", "ST"}},
    {&Cert_RDN::localityName, oid::kLocality, StringType::Utf8, 2, {"L"}},
    {&Cert_RDN::organizationName, oid::kOrganization, StringType::Utf8, 3, {"O"}},
    {&Cert_RDN::organizationalUnitName, oid::kOrganizationalUnit, StringType::Utf8, 4, {"OU"}},
    {&Cert_RDN::commonName, oid::kCommonName, StringType::Utf8, 1, {"CN"}},
    {&Cert_RDN::domainComponent, oid::kDomainComponent, StringType::Ia5, 13, {"DC"}},
    {&Cert_RDN::serialNumber, oid::kSerialNumber, StringType::Printable, 14, {"SERIALNUMBER"}},
    {&Cert_RDN::unstructuredAddress, oid::kUnstructuredAddress, StringType::Utf8, 16},
    {&Cert_RDN::streetAddress, oid::kStreet, StringType::Utf8, 8, {"STREET"}},
    {&Cert_RDN::unstructuredName, oid::kUnstructuredName, StringType::Utf8, 15},
    {&Cert_RDN::title, oid::kTitle, StringType::Utf8, 9, {"T", "Title"}},
    {&Cert_RDN::initials, oid::kInitials, StringType::Utf8, 11, {"I", "Initials"}},
    {&Cert_RDN::givenName, oid::kGivenName, StringType::Utf8, 10, {"G", "GN", "GivenName"}},
    {&Cert_RDN::surname, oid::kSurname, StringType::Utf8, 12, {"SN"}},
};

/// Null for an attribute that belongs in `Cert_RDN::other`.
inline const NameAttribute* FindNameAttribute(std::string_view oid) {
  const auto* found = std::ranges::find(kNameAttributes, oid, &NameAttribute::oid);
  return found == std::end(kNameAttributes) ? nullptr : found;
}

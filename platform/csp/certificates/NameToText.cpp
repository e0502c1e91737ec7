// A distinguished name as a line of text for people.
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <string>

#include "asn1/ObjectIdentifier.h"
#include "base/Oids.h"
#include "base/ScopeExit.h"
#include "base/Utf8.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/api/Certificates.h"

using namespace csp;

namespace {

constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
    {oid::kCommonName, "CN"},  {oid::kSurname, "SN"},         {oid::kSerialNumber, "SERIALNUMBER"},
    {oid::kCountry, "C"},      {oid::kLocality, "L"},         {oid::kState, "S"},
    {oid::kStreet, "STREET"},  {oid::kOrganization, "O"},     {oid::kOrganizationalUnit, "OU"},
    {oid::kTitle, "T"},        {oid::kGivenName, "G"},        {oid::kInitials, "I"},
    {oid::kEmailAddress, "E"}, {oid::kDomainComponent, "DC"}, {oid::kInn, "INN"},
    {oid::kOgrn, "OGRN"},      {oid::kSnils, "SNILS"},
};

constexpr std::string_view kNeedsQuotes = ",+=\"<>#;";
constexpr char kReplacement[] = "\uFFFD";

std::string Label(const ASN1_OBJECT* type) {
  const std::string dotted = OidText({OBJ_get0_data(type), OBJ_length(type)});
  for (const auto& [known, label] : kLabels) {
    if (known == dotted) return std::string(label);
  }
  return "OID." + dotted;
}

/// As UTF-8. A value that is not text reads as one replacement character.
std::string ValueText(const ASN1_STRING* value) {
  uint8_t* converted = nullptr;
  const int length = ASN1_STRING_to_UTF8(&converted, value);
  if (length < 0) return kReplacement;
  const ScopeExit release([&] { OPENSSL_free(converted); });
  return std::string(AsText({converted, static_cast<size_t>(length)}));
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

/// Neither a terminal nor a reader may take part of the value for anything else.
std::string Displayed(std::string_view value) {
  const bool quoted = value.empty() || value.front() == ' ' || value.back() == ' ' ||
                      value.find_first_of(kNeedsQuotes) != std::string_view::npos;
  std::string text;
  while (!value.empty()) {
    const auto character = utf8::decode_utf8_char(value);
    if (!character || IsControl(*character)) {
      text += kReplacement;
    } else {
      utf8::AppendSequence(text, *character);
      if (*character == '"') text += '"';
    }
  }
  return quoted ? '"' + text + '"' : text;
}

std::string NameText(ByteView der, std::string_view withinRdn) {
  const LibcryptoScope scope;
  const uint8_t* cursor = der.data();
  const LibcryptoPtr<X509_NAME, X509_NAME_free> name(
      d2i_X509_NAME(nullptr, &cursor, static_cast<long>(der.size())));
  if (!name) return {};

  std::string text;
  int previousRdn = 0;
  for (int i = 0; i < X509_NAME_entry_count(name.get()); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
    const int rdn = X509_NAME_ENTRY_set(entry);
    if (i > 0) text += rdn == previousRdn ? withinRdn : ", ";
    text += Label(X509_NAME_ENTRY_get_object(entry)) + "=" +
            Displayed(ValueText(X509_NAME_ENTRY_get_data(entry)));
    previousRdn = rdn;
  }
  return text;
}

}  // namespace

uint32_t CertNameToStrA(ByteView name, uint32_t format, char* text, uint32_t size) {
  const std::string whole = NameText(name, format & CERT_NAME_STR_NO_PLUS_FLAG ? " " : " + ");
  if (!text || size == 0) return static_cast<uint32_t>(whole.size() + 1);
  const size_t length = whole.copy(text, size - 1);
  text[length] = '\0';
  return static_cast<uint32_t>(length + 1);
}

/*
 * Derives names, validity times, key identifiers and the extension record from a decoded
 * certificate. Each value is computed from Fields() on the first call and then kept in its Lazy
 * member, so callers may ask repeatedly without paying for the parsing again.
 */
#include "certdata/ParsedCert.h"

#include <algorithm>
#include <set>
#include <string>

#include "certdata/extensions/CertExtensions.h"
#include "runtime/time/Zorv_time.h"

const ParsedName& ParsedCert::Subject() const {
  return subject_.Get([&] { return ParsedName(Fields().subject); });
}

const ParsedName& ParsedCert::Issuer() const {
  return issuer_.Get([&] { return ParsedName(Fields().issuer); });
}

bool ParsedCert::Is(const IssuerAndSerialNumber& id) const {
  // The serial numbers are compared first, so the issuers are encoded only when the numbers agree.
  return SameInteger(Fields().serialNumber, id.serialNumber) &&
         TryEncode(Fields().issuer) == TryEncode(id.issuer);
}

std::optional<FILETIME> ParsedCert::NotBefore() const {
  return notBefore_.Get([&] { return Zorv_time::CheckedTime(Fields().validity.notBefore); });
}

std::optional<FILETIME> ParsedCert::NotAfter() const {
  return notAfter_.Get([&] { return Zorv_time::CheckedTime(Fields().validity.notAfter); });
}

const KeyId& ParsedCert::SubjectKeyId() const {
  return subjectKeyId_.Get([&] { return KeyId::OfSubject(Fields().extensions); });
}

const KeyId& ParsedCert::AuthorityKeyId() const {
  return authorityKeyId_.Get([&] { return KeyId::OfAuthority(Fields().extensions); });
}

const CertExtensions* ParsedCert::Extensions() const {
  // The pointer is only lent: extensions_ keeps the record, so it must not be used after this
  // certificate is gone.
  return extensions_.Get([&] { return ExtensionsParsing::ParsingExtensions(Fields().extensions); }).get();
}

const CertExtensions& ParsedCert::ExtensionsOrNone() const {
  // Static, because the function returns a reference that must outlive the call.
  static constexpr CertExtensions kNone{};
  return Extensions() ? *Extensions() : kNone;
}

bool ParsedCert::RepeatsAnExtension() const {
  return repeatsAnExtension_.Get([&] {
    std::set<std::string> seen;
    return std::ranges::any_of(Items(Fields().extensions), [&](const Extension& extension) {
      // insert() reports false in `second` when the identifier was already seen, so the scan stops
      // at the first repeat. It walks the encoded list because the record has no room for a second
      // instance.
      return !seen.insert(OidText(extension.extnID)).second;
    });
  });
}

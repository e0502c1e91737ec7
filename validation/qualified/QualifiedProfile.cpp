/*
 * Decides from a certificate's fields alone whether it fits the qualified profile; no signature or
 * list is consulted. CheckQualifiedCertField joins four tests that must all pass: the subject is a
 * legal entity or an individual, the issuer has a name and address, one particular policy is
 * present, and both tool extensions are filled in.
 */
#include "validation/qualified/QualifiedProfile.h"

#include "base/Oids.h"
#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "runtime/text/Text.h"
#include "validation/policy/PolicyCheck.h"

namespace {

constexpr size_t kCountryLength = 2;
constexpr size_t kSnilsLength = 11;
constexpr size_t kInnLength = 12;
constexpr size_t kOgrnLength = 13;

template <class... Text>
bool AllPresent(const Text*... texts) {
  return (!Common::isStrNullOrEmptyW(texts) && ...);
}

bool HasLength(const wchar_t* text, size_t length) {
  return TextOrEmpty(text).size() == length;
}

bool HasNameAndAddress(const Cert_RDN& name) {
  return AllPresent(name.commonName, name.stateOrProvinceName, name.localityName, name.streetAddress) &&
         HasLength(name.countryName, kCountryLength);
}

bool IsLegalEntity(const Cert_RDN& name) {
  return HasNameAndAddress(name) && HasLength(name.ogrn, kOgrnLength) && HasLength(name.inn, kInnLength);
}

// No address is needed here: a common name and a snils of 11 characters are enough.
bool IsIndividual(const Cert_RDN& name) {
  return AllPresent(name.commonName) && HasLength(name.snils, kSnilsLength);
}

bool NamesItsTools(const CertExtensions& extensions) {
  const CertIssuerSignTool* issuer = extensions.issuerSignTool;
  const SubjectSignTool* subject = extensions.subjectSignTool;
  // Either extension may be absent, so both pointers are tested before the fields behind them are
  // read.
  return issuer && subject &&
         AllPresent(issuer->signTool, issuer->cATool, issuer->signToolCert, issuer->cAToolCert,
                    subject->tool);
}

}  // namespace

bool CheckQualifiedCertField(const ParsedCert& cert) {
  const Cert_RDN& subject = cert.Subject().Record();
  return (IsLegalEntity(subject) || IsIndividual(subject)) && HasNameAndAddress(cert.Issuer().Record()) &&
         PoliciesOf(cert).contains(oid::kSignToolClassKc1) && NamesItsTools(cert.ExtensionsOrNone());
}

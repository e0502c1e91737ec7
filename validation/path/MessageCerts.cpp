// The certificates that a signed message carries.
#include "validation/path/MessageCerts.h"

#include "base/Oids.h"
#include "validation/path/CertChain.h"

namespace {

/// Equal exactly when ParsedCert::Is holds.
std::string KeyOf(const Name& issuer, const INTEGER_t& serial) {
  // An encoded name carries its own length, so the serial can follow without a separator.
  return std::string(AsText(TryEncode(issuer))).append(AsText(MinimalInteger(BytesOf(serial))));
}

std::string KeyOf(const Certificate& cert) {
  return KeyOf(cert.tbsCertificate.issuer, cert.tbsCertificate.serialNumber);
}

// Looks in the signer's own unsigned attributes, and only at the first value of each
// certificate-values attribute. A list without a match lets the search go on to the next
// attribute.
CertPtr FindInCertificateValues(const SignerInfo& signer, const std::string& key) {
  for (const Attribute& attribute : Items(signer.unsignedAttrs)) {
    if (!IsOid(attribute.attrType, oid::kCertificateValues)) continue;
    const auto values = Items(attribute.attrValues);
    // An attribute without values becomes an empty view, which does not decode either, and so ends
    // the search.
    const auto certs = TryDecode<CertificateValues>(values.empty() ? ByteView() : BytesOf(values.front()));
    if (!certs) break;
    for (const Certificate& cert : Items(*certs)) {
      if (KeyOf(cert) == key) return ParsedCert::From(cert);
    }
  }
  return nullptr;
}

}  // namespace

CertList ParseCertificates(const CertificateValues* values) {
  CertList certs;
  for (const Certificate& cert : Items(values)) certs.push_back(ParsedCert::From(cert));
  return certs;
}

MessageCerts::MessageCerts(const SignedData& message) {
  for (const auto& cert : Items(message.certificates)) {
    // Only a pointer is stored, and parsing waits until a signer asks. Of two certificates with
    // the same issuer and serial, emplace keeps the first.
    if (cert.present == CertificateChoices_PR_certificate)
      byIssuerAndSerial_.emplace(KeyOf(cert.choice.certificate), Entry{&cert.choice.certificate, nullptr});
  }
}

CertPtr MessageCerts::FindFor(const SignerInfo& signer) {
  // The map knows only issuer and serial, so a signer named by key identifier gets null.
  if (signer.sid.present != SignerIdentifier_PR_issuerAndSerialNumber) return nullptr;
  const IssuerAndSerialNumber& id = signer.sid.choice.issuerAndSerialNumber;
  const std::string key = KeyOf(id.issuer, id.serialNumber);
  const auto found = byIssuerAndSerial_.find(key);
  if (found == byIssuerAndSerial_.end()) return FindInCertificateValues(signer, key);
  Entry& entry = found->second;
  // The first request fills the entry and later ones share it. This write is why one thread at a
  // time may search.
  if (!entry.parsed) entry.parsed = ParsedCert::From(*entry.value);
  return entry.parsed;
}

// Indexes the whole message for a single lookup. For several signers, keep one MessageCerts
// instead.
CertPtr Common::GetSignerCertSignData(const SignedData& signedData, const SignerInfo& signer) {
  return MessageCerts(signedData).FindFor(signer);
}

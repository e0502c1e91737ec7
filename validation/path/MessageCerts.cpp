// The certificates that a signed message carries.
#include "base/Oids.h"
#include "validation/path/CertChain.h"

namespace {

bool IsNamedBy(const Certificate& cert, const IssuerAndSerialNumber& id) {
  return SameInteger(cert.tbsCertificate.serialNumber, id.serialNumber) && ParsedCert::From(cert)->Is(id);
}

CertPtr FindInCertificateSet(const CertificateSet* certs, const IssuerAndSerialNumber& id) {
  for (const auto& cert : Items(certs)) {
    if (cert.present == CertificateChoices_PR_certificate && IsNamedBy(cert.choice.certificate, id)) {
      return ParsedCert::From(cert.choice.certificate);
    }
  }
  return nullptr;
}

CertPtr FindInCertificateValues(const SignerInfo& signer, const IssuerAndSerialNumber& id) {
  for (const Attribute& attribute : Items(signer.unsignedAttrs)) {
    if (!IsOid(attribute.attrType, oid::kCertificateValues)) continue;
    const auto values = Items(attribute.attrValues);
    const auto certs = TryDecode<CertificateValues>(values.empty() ? ByteView() : BytesOf(values.front()));
    if (!certs) break;
    for (const Certificate& cert : Items(*certs)) {
      if (IsNamedBy(cert, id)) return ParsedCert::From(cert);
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

CertPtr Common::GetSignerCertSignData(const SignedData& signedData, const SignerInfo& signer) {
  if (signer.sid.present != SignerIdentifier_PR_issuerAndSerialNumber) return nullptr;
  const IssuerAndSerialNumber& id = signer.sid.choice.issuerAndSerialNumber;
  const CertPtr cert = FindInCertificateSet(signedData.certificates, id);
  return cert ? cert : FindInCertificateValues(signer, id);
}

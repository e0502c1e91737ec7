/*
 * Builds the CertID of an OCSP request and compares CertIDs with each other or with certificates.
 * A comparison with a certificate calculates the hashes anew, in the algorithm that the CertID
 * itself names.
 */
#include "validation/ocsp/CertId.h"

#include "certdata/Common.h"

namespace {

bool IsHashOf(const OCTET_STRING_t& hash, const CertID& id, ByteView data) {
  const IsolatedErrors isolated;
  const auto digest = Common::CalculateHash(OidText(id.hashAlgorithm.algorithm), data);
  // A digest that could not be calculated counts as a mismatch.
  return digest && SameBytes(*digest, BytesOf(hash));
}

}  // namespace

AsnObject<CertID> MakeCertId(const CertIdFields& fields) {
  auto id = AsnObject<CertID>::Create();
  Require(Common::SetObjectIdentifier(id->hashAlgorithm.algorithm, fields.hashOid));
  SetBytes(id->issuerNameHash, fields.issuerNameHash);
  SetBytes(id->issuerKeyHash, fields.issuerKeyHash);
  SetBytes(id->serialNumber, fields.serial);
  return id;
}

// Two CertIDs of one certificate differ here when one uses SHA-1 and the other SHA-256;
// NamesCertificate accepts either, as long as the hash can be calculated.
bool SameCertId(const CertID& a, const CertID& b) {
  return SameOid(a.hashAlgorithm.algorithm, b.hashAlgorithm.algorithm) &&
         SameBytes(BytesOf(a.issuerNameHash), BytesOf(b.issuerNameHash)) &&
         SameBytes(BytesOf(a.issuerKeyHash), BytesOf(b.issuerKeyHash)) &&
         SameInteger(a.serialNumber, b.serialNumber);
}

bool NamesIssuerKey(const CertID& id, const ParsedCert& issuer) {
  return IsHashOf(id.issuerKeyHash, id, KeyBits(issuer));
}

bool NamesCertificate(const CertID& id, const ParsedCert& cert, const ParsedCert& issuer) {
  // Comparing the serial number first spares the hashing for other certificates.
  return SameInteger(id.serialNumber, cert.Fields().serialNumber) &&
         IsHashOf(id.issuerNameHash, id, cert.Issuer().Der()) && NamesIssuerKey(id, issuer);
}

// How OCSP names a certificate (RFC 6960 4.1.1). The hashes go through the calling thread's back end.
#pragma once

#include <string_view>

#include "certdata/ParsedCert.h"

/// What a CertID says of a certificate and its issuer.
struct CertIdFields {
  std::string_view hashOid;
  ByteView issuerNameHash;
  ByteView issuerKeyHash;
  ByteView serial;
};

/// The algorithm gets no parameters. Raises when `hashOid` is no identifier.
AsnObject<CertID> MakeCertId(const CertIdFields& fields);

/// The octets that a key hash covers.
inline ByteView KeyBits(const ParsedCert& cert) {
  return BytesOf(cert.PublicKey().subjectPublicKey);
}

/// Ignores the parameters of the hash algorithm.
bool SameCertId(const CertID& a, const CertID& b);

/// Whether `id` is about a certificate that the key of `issuer` signed. False for a hash that we lack.
bool NamesIssuerKey(const CertID& id, const ParsedCert& issuer);

/// Whether the number and both hashes are those of `cert` under `issuer`.
bool NamesCertificate(const CertID& id, const ParsedCert& cert, const ParsedCert& issuer);

/* Descriptions of certificates. */
#ifndef ZORV_CERTIFICATES_H
#define ZORV_CERTIFICATES_H

#include "names.h"
#include "types.h"

/* What a certificate says of itself. Released, with all it points to, by FreeCertExtInfo. */
typedef struct CertificateExtendedInfo {
  int32_t version; /* as encoded: 0 for version 1, 2 for version 3 */
  uint8_t* serial; /* the content octets of the INTEGER, most significant first */
  uint32_t serialLength;
  char* signatureAlgorithm;
  Cert_RDN* issuer;
  Cert_RDN* subject;
  FILETIME notBefore;
  FILETIME notAfter;
  char* publicKeyAlgorithm;
  uint8_t* publicKey; /* the bytes of the subjectPublicKey BIT STRING */
  uint32_t publicKeyLength;
  uint8_t* encoded; /* the DER of the whole certificate */
  uint32_t encodedLength;
} CertificateExtendedInfo;

/* Describes a certificate given as DER or as Base64 without PEM armour. Nothing is verified: a result of 1
 * says only that the bytes are a certificate. */
ZORV_API int GetCertificateExtendedInfo(const uint8_t* data, uint32_t length, CertificateExtendedInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCertExtInfo(CertificateExtendedInfo** info);

/* The display name of an algorithm, from the calling thread's back end; null when it has none. The text is
 * the library's and is never released. The error record is left alone. */
ZORV_API const wchar_t* GetNameByOID(const char* oid);

#endif

/* A holder's request to revoke a certificate (RevokeRequest of RFC 5272) and the authority's response. The
 * transport is the caller's. All messages are DER. */
#ifndef ZORV_REVOCATION_H
#define ZORV_REVOCATION_H

#include "names.h"
#include "status.h"
#include "verification.h"

/* A request. One that ParseCertRevokeRequest made is released by FreeCertRevokeInfo. */
typedef struct CertRevokeInfo {
  const uint8_t* certificate; /* creating only: the certificate to revoke */
  uint32_t certificateLength;
  Cert_RDN* issuer; /* parsing only, as is the serial number */
  uint8_t* serial;  /* the content octets of the INTEGER */
  uint32_t serialLength;
  FILETIME invalidityDate;   /* whole seconds; always written; 0 when a request has none */
  uint32_t reason;           /* a CRLReason: 0-6 or 8-10 */
  const wchar_t* passphrase; /* may be null; it travels unencrypted */
  const wchar_t* comment;    /* may be null */
  bool isSigned;             /* signed with the key of the certificate to revoke, which must need no PIN */
  SignInfo* signer;          /* parsing only: the first signer; null for an unsigned request */
} CertRevokeInfo;

/* The certificate that a response is about. */
typedef struct RevokedCertInfoStruct {
  Cert_RDN* issuer;
  const uint8_t* serial; /* the content octets of the INTEGER; not empty */
  uint32_t serialLength;
} RevokedCertInfoStruct;

/* A response. One that ParseCertRevokeResponse made is released by FreeRevokeResponseInfo. */
typedef struct RevokeResponseInfo {
  /* A status outside 0-6 fails the call. Texts and failure information are written only with a status other
   * than 0; a failure information of -1 too stands for none. */
  PKIStatusInfoStruct* status;
  RevokedCertInfoStruct* revokedCert; /* may be null */
  const CertBlob* signerCert;         /* creating only: the answering authority */
  SignInfo* signer;                   /* parsing only: the first signer */
} RevokeResponseInfo;

/* Makes a request, bare or inside a SignedData. Release *out with FreePtrMemory. */
ZORV_API int CreateCertRevokeRequest(const CertRevokeInfo* info, uint8_t** out, uint32_t* outLength);

/* Reads a request. A result of 1 does not say that it is authentic: anyone can make an unsigned one, so check
 * its passphrase; a signed one comes from the holder only when both `signer->signatureValid` and
 * `signer->certificateValid` hold. The latter is false also when the signer's certificate is not the one to
 * revoke. Release *info also after a failure, which may leave a partly filled record there. */
ZORV_API int ParseCertRevokeRequest(const uint8_t* data, uint32_t length, CertRevokeInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCertRevokeInfo(CertRevokeInfo** info);

/* Makes a response, which is always signed. Release *out with FreePtrMemory. */
ZORV_API int CreateCertRevokeResponse(const RevokeResponseInfo* info, uint8_t** out, uint32_t* outLength);

/* Reads a response. After a result of 1 the caller must still check both verdicts in `signer`, that
 * `signer->signerCert` is the authority's, and that `revokedCert` is the certificate it asked about. Release
 * *info also after a failure, which may leave a partly filled record there. */
ZORV_API int ParseCertRevokeResponse(const uint8_t* data, uint32_t length, RevokeResponseInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeRevokeResponseInfo(RevokeResponseInfo** info);

#endif

/* The OCSP client (RFC 6960).
 *
 * An exchange posts a request for one certificate, without a nonce, to its OCSP addresses in turn until one
 * answers; the certificate's issuer must be in a store or at its caIssuers address. An answer counts only if
 *  - the key of that issuer verifies the certificate;
 *  - it is signed by that issuer, or by a responder with the OCSP-signing purpose that the issuer certified
 *    or whose own certificate is in "ROOT";
 *  - the signer's path is valid now (with CRLs, for a responder without the no-check extension);
 *  - its first single response is about the certificate;
 *  - when it says "good", it is fresh: its nextUpdate has not passed, its thisUpdate is at most 5 minutes
 *    ahead and, without a nextUpdate, at most 24 hours old.
 * The path of the certificate itself is not validated. */
#ifndef ZORV_OCSP_H
#define ZORV_OCSP_H

#include "names.h"
#include "types.h"

enum { ZORV_OCSP_GOOD = 1, ZORV_OCSP_REVOKED = 2, ZORV_OCSP_UNKNOWN = 3 };

typedef struct OcspRevokedInfo {
  FILETIME revocationTime;
  int64_t reason; /* the CRLReason of RFC 5280, 0-10; 0 also when the answer gives none */
} OcspRevokedInfo;

typedef struct OcspCertStatus {
  int32_t certStatus;           /* a ZORV_OCSP_ value; 0 for an answer about no certificate */
  OcspRevokedInfo* revokedInfo; /* only with ZORV_OCSP_REVOKED */
} OcspCertStatus;

/* What an answer says of itself and of its first certificate. Released, with all it points to, by
 * FreeOCSPInfo. */
typedef struct OCSPInfo {
  int32_t version; /* as encoded: 0 for version 1 */
  FILETIME producedAt;
  Cert_RDN* responderName; /* null for a responder that is named by its key */
  uint32_t serialLength;
  uint8_t* serial;            /* the content octets of the INTEGER */
  OcspCertStatus* certStatus; /* null, like `serial`, for an answer about no certificate */
  uint32_t responderCertDerLength;
  uint8_t* responderCertDer; /* the first certificate that the answer carries, or null */
} OCSPInfo;

/* One exchange for a DER certificate. A result of 1 says that there is an answer: the verdict is *certStatus,
 * a ZORV_OCSP_ value. A refusal such as tryLater is a failure. */
ZORV_API int VerifyCertByOcsp(const uint8_t* cert, uint32_t certLength, int32_t* certStatus, OCSPInfo** info);

/* One exchange; gives the OCSPResponse as it was received, also when it is a refusal. */
ZORV_API int GetOcspResponseByCert(const uint8_t* cert, uint32_t certLength, uint8_t** response,
                                   uint32_t* responseLength);

/* The same, and gives the request too. That is signed with the key of `signerCert`, which must need no PIN,
 * unless `signerCert` is null or no DER certificate. */
ZORV_API int TestOCSP(const uint8_t* cert, uint32_t certLength, const uint8_t* signerCert,
                      uint32_t signerLength, uint8_t** request, uint32_t* requestLength, uint8_t** response,
                      uint32_t* responseLength);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeOCSPInfo(OCSPInfo** info);

#endif

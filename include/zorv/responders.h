/* The server side of PKI protocols. Requests and answers travel by the caller's own transport, and no state
 * is kept between calls. */
#ifndef ZORV_RESPONDERS_H
#define ZORV_RESPONDERS_H

#include "ocsp.h"
#include "types.h"

/* ---- Time stamps (RFC 3161) ---- */

/* What a time-stamping authority decides. The caller owns all of it; it is read only during the call. */
typedef struct TspServerParams {
  const char* policyOid; /* for a request that names no policy; null gives "1.2.643.2.2.38.4" */
  const uint8_t* serial; /* the content octets of a positive INTEGER; leading zero octets that DER does not
                          * need are dropped, and a negative or zero number fails with 1006 */
  uint32_t serialLen;
  FILETIME genTime; /* written in whole seconds */
  int64_t accuracy; /* in microseconds; 0 for none, never negative */
  uint32_t hashOidCount;
  char** hashOids;        /* the hash algorithms that are accepted */
  const uint8_t* certDer; /* its key signs; verifiers expect a critical timeStamping key purpose */
  uint32_t certLen;
  const wchar_t* pin; /* may be null */
} TspServerParams;

/* Answers a DER request with a DER response, to be sent and released with FreePtrMemory whatever the result:
 * 1 when it grants a token, 0 when it rejects the request. A rejection has a failure bit and the messages of
 * its reasons, whose codes also stay in the error record. Only when `out` or `outLen` is null is there no
 * response.
 *
 * A request of a version other than 1, or with bytes after it, is rejected with badDataFormat. A token
 * repeats the request's policy, whichever it is, and its nonce, and always carries the certificate. The
 * length of the request's hash is not checked, and keeping serial numbers unique is up to the caller. */
ZORV_API int CreateTimeStampResp(const uint8_t* request, uint32_t requestLen, const TspServerParams* params,
                                 uint8_t** out, uint32_t* outLen);

/* ---- OCSP (RFC 6960): parse the request, decide each status yourself, and create the answer ---- */

/* A CertID. */
typedef struct OcspCertIdInfo {
  uint8_t* serial; /* the content octets of the INTEGER */
  uint32_t serialLen;
  char* hashOid;
  uint8_t* issuerNameHash;
  uint32_t issuerNameHashLen;
  uint8_t* issuerKeyHash;
  uint32_t issuerKeyHashLen;
} OcspCertIdInfo;

/* All zero for a signed request that carries no certificate. */
typedef struct VerifySignedOcspRequestInfo {
  /* 1 when the key of this certificate signed the request; trusting it is up to the caller. 0 also for a
   * signature in an algorithm that is not checked (docs/limits.md). */
  uint32_t valid;
  uint8_t* certDer; /* the first certificate that the request carries */
  uint32_t certLen;
} VerifySignedOcspRequestInfo;

/* Released, with all it points to, by FreeOcspRequestInfo. */
typedef struct OcspRequestInfoStruct {
  OcspCertIdInfo** entries; /* in the request's order */
  uint32_t count;
  VerifySignedOcspRequestInfo* signInfo; /* null for an unsigned request */
} OcspRequestInfoStruct;

/* How CertIDs name a CA. Released, with all it points to, by FreeCertReferenceInfo. */
typedef struct CertReferenceInfo {
  uint8_t* issuerNameHash;
  uint32_t issuerNameHashLen;
  uint8_t* issuerKeyHash;
  uint32_t issuerKeyHashLen;
} CertReferenceInfo;

typedef struct OcspResponderInfo {
  const uint8_t* certDer;
  uint32_t certLen;
  const wchar_t* pin; /* of the certificate's key; may be null */
} OcspResponderInfo;

typedef struct OcspCertStatusEntry {
  OcspCertIdInfo* certId; /* usually an entry of the request; the serial number must not be empty */
  OcspCertStatus* status; /* ZORV_OCSP_REVOKED needs its revokedInfo */
} OcspCertStatusEntry;

typedef struct OcspCertStatusList {
  uint32_t count;
  OcspCertStatusEntry** entries; /* a null entry is skipped */
} OcspCertStatusList;

/* Reads a DER request. A result of 1 does not say that its signature is valid: see `signInfo`. The
 * requestor's name and all extensions, a nonce included, are not reported. On failure *info is null. */
ZORV_API int ParseOcspRequest(const uint8_t* data, uint32_t dataLen, OcspRequestInfoStruct** info);

/* Hashes the subject and the key of a CA's DER certificate, for comparing with the CertIDs that use
 * `hashOid`. On failure *reference is null. */
ZORV_API int GetCertReference(const uint8_t* certDer, uint32_t certLen, const char* hashOid,
                              CertReferenceInfo** reference);

/* Both release the record and clear the caller's pointer. */
ZORV_API void FreeOcspRequestInfo(OcspRequestInfoStruct** info);
ZORV_API void FreeCertReferenceInfo(CertReferenceInfo** reference);

/* Writes a DER OCSPResponse. With `responseStatus` 0 it has one single response for each entry, dated now and
 * without nextUpdate or a nonce, is signed by the responder and carries its certificate; with 1, 2, 3, 5 or 6
 * it has only that status. `responder` and `statuses` are needed either way.
 *
 * Only values that RFC 6960 and RFC 5280 define are written: any other status, or with status 0 a revoked
 * entry whose reason is not a CRLReason (7, or outside 0-10), fails the call with 1006, and there is no
 * answer. When the answer cannot be made for another reason, the result is 0 and *out is an internalError
 * answer, to be sent and released like any other; the reasons are in the error record. */
ZORV_API int CreateOcspResponse(int32_t responseStatus, const OcspResponderInfo* responder,
                                const OcspCertStatusList* statuses, uint8_t** out, uint32_t* outLen);

#endif

/* The client side of time stamps (RFC 3161). */
#ifndef ZORV_TIMESTAMPS_H
#define ZORV_TIMESTAMPS_H

#include "runtime.h"
#include "types.h"

/* The options of a request; the caller owns all that they point to. */
typedef struct TspRequestParams {
  const char* hashOid;  /* mandatory */
  const uint8_t* nonce; /* the content octets of the INTEGER, taken unchanged; or null */
  uint32_t nonceLen;
  bool certReq;          /* asks the service to include its certificate */
  const char* policyOid; /* may be null */
} TspRequestParams;

/* One time stamp inside a signature or a DVCS answer. It is released with the record that holds it. */
typedef struct TspInfoStruct {
  char* attrOid; /* the type of the attribute that holds the stamp, or null */
  int32_t version;
  char* policyOid;
  uint8_t* serial; /* the content octets of the INTEGER */
  uint32_t serialLen;
  FILETIME genTime;  /* whole seconds, a fraction dropped; 0 when the token's time is malformed */
  uint64_t accuracy; /* in microseconds; 0 when the token states none */
  uint8_t* tsaCert;  /* DER; null when the token holds none */
  uint32_t tsaCertLen;
  /* The token passes the check of TspTokenCheckInfo. Says nothing of what has been stamped. */
  bool signatureValid;
  /* The token holds references and values of certificates and of revocation data. They are not checked. */
  bool carriesOwnProofs;
} TspInfoStruct;

/* What the service said of the request. Texts and failure are given only with a status of 2 or more. */
typedef struct TspStatusInfo {
  int32_t status; /* PKIStatus: 0 granted, 1 granted with changes, 2 rejected, and so on */
  uint32_t textCount;
  wchar_t** texts;
  int32_t failInfo; /* the first eight failure bits, bit 0 (badAlg) being 0x80; -1 when absent */
} TspStatusInfo;

/* Whether the token is genuine and its authority is trusted now, CRLs included: it has one signer (else
 * 6019), whose certificate is the one that its signed signing-certificate attribute names, if it has one
 * (6018; 1007 for an attribute in a hash that the provider lacks, which cannot be checked); its time is at
 * most 5 minutes ahead of the clock (6016), and that certificate was valid at it, to the fraction of a
 * second that genTime may have (6017). */
typedef struct TspTokenCheckInfo {
  bool ok;
  uint8_t* tsaCert; /* DER; null when the token holds none */
  uint32_t tsaCertLen;
  ZorvErrorInfo* error; /* the reasons; only when `ok` is false */
} TspTokenCheckInfo;

/* The hash that has been stamped. */
typedef struct TspImprintInfo {
  char* hashOid;
  uint8_t* hash;
  uint32_t hashLen;
} TspImprintInfo;

/* What the token says. The members mean the same as those of TspInfoStruct. */
typedef struct TspTstInfo {
  int32_t version;
  TspImprintInfo* imprint;
  char* policyOid;
  uint8_t* serial;
  uint32_t serialLen;
  FILETIME genTime;
  uint64_t accuracy;
} TspTstInfo;

/* Released, with all it points to, by FreeTspResponseInfoStruct. */
typedef struct ParseTspResponseInfo {
  TspStatusInfo* status;
  TspTokenCheckInfo* tokenCheck; /* both only with a status of 0 or 1 */
  TspTstInfo* tstInfo;
} ParseTspResponseInfo;

/* Hashes `data`, which must not be empty, and makes the DER request for the caller's own transport. Release
 * `*request` with FreePtrMemory. */
ZORV_API int CreateTspRequest(const TspRequestParams* params, const uint8_t* data, uint32_t length,
                              uint8_t** request, uint32_t* requestLength);

/* Describes a DER response. A result of 1 says only that it could be read: look at the status and at
 * `tokenCheck->ok`, and compare the imprint with that of the request. The nonce is not reported. */
ZORV_API int ParseTspResponse(const uint8_t* response, uint32_t length, ParseTspResponseInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeTspResponseInfoStruct(ParseTspResponseInfo** info);

/* Has the service at `url` stamp the SHA-1 of a fixed text, and checks the token, its imprint and its
 * authority's chain with CRLs. `*works` repeats the result. Release `*tsaCert` with FreePtrMemory. */
ZORV_API int TestTSP(const wchar_t* url, bool* works, uint8_t** tsaCert, uint32_t* tsaCertLength);

#endif

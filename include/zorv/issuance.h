/* A certification authority: requests, certificates, CRLs, attribute certificates and the key card.
 *
 * The signing key is found by its public key, on the calling thread's back end. Every issued object is handed
 * out in a new buffer: release it with FreePtrMemory. Nothing is installed in a store.
 *
 * The library applies no policy. Serial numbers, the order of times and revocation reasons are taken as
 * given, and an issuer's certificate is not validated. But it never issues less than it was asked for: a
 * name, extension or entry that cannot be written fails the call, as does a reason that RFC 5280 does not
 * define. */
#ifndef ZORV_ISSUANCE_H
#define ZORV_ISSUANCE_H

#include "crl.h"
#include "extensions.h"
#include "names.h"
#include "providers.h"
#include "types.h"

/* ---- Requests and certificates ---- */

typedef struct CertRequestParam {
  Cert_RDN subject;
  /* Requested only when eku or keyUsage is set; then all of them are. */
  CertExtensions extensions;
  /* A certificate to renew, when its length is not 0. Its subject, key usage, extended key usage, subject
   * signing tool and alternative names then replace the two members above. It must have extensions. */
  const uint8_t* templateCertDer;
  uint32_t templateCertLen;
} CertRequestParam;

/* Makes or opens the key pair that `key` describes, and signs a PKCS #10 request with it. The result is
 * Base64 between "NEW CERTIFICATE REQUEST" lines, and its length counts the terminating zero. A new key stays
 * in its container also when the request then fails. */
ZORV_API int CreateCertRequest(const KeyParam* key, const CertRequestParam* param, uint8_t** request,
                               uint32_t* length);

typedef struct SelfSignCertParam {
  const uint8_t* requestData; /* DER, or Base64 between "NEW CERTIFICATE REQUEST" lines */
  uint32_t requestLen;
  const uint8_t* serial; /* the content octets of the INTEGER, most significant first; at least one */
  uint32_t serialLen;
  FILETIME notBefore;
  FILETIME notAfter;
  CertExtensions extensions;
  const wchar_t* pin;          /* of the request's key; may be null */
  const wchar_t* reservedText; /* not used */
} SelfSignCertParam;

/* Issues a DER certificate for the subject and key of a request, signed by that key. The request's signature
 * is checked; its extensions are not copied. The certificate gets the extensions of `param`, then a subject
 * key identifier and critical basic constraints, which say "CA" exactly when the key usage has keyCertSign.
 */
ZORV_API int CreateSelfSignCert(const SelfSignCertParam* param, uint8_t** cert, uint32_t* length);

/* The members mean what they do in SelfSignCertParam. */
typedef struct UserCertParam {
  const uint8_t* requestData;
  uint32_t requestLen;
  const uint8_t* serial;
  uint32_t serialLen;
  FILETIME notBefore;
  FILETIME notAfter;
  CertExtensions extensions;
  const wchar_t* reservedText;
} UserCertParam;

/* Like CreateSelfSignCert, but signed by the key of `issuer`, and with an authority key identifier. */
ZORV_API int CreateUserCert(const CertBlob* issuer, const UserCertParam* param, uint8_t** cert,
                            uint32_t* length);

/* ---- CRLs and attribute certificates ---- */

typedef struct CrlParam {
  FILETIME thisUpdate;
  FILETIME nextUpdate; /* zero leaves it out */
  uint32_t entryCount;
  /* Written in this order. A reason of 0 is left out; 7, or one outside 0-10, fails the call. */
  CrlEntryInfo** entries;
  CRLExtensions* extensions; /* may be null. A CRL number of 0 is left out; a base number of 0 is refused. */
} CrlParam;

/* Issues a DER CRL of version 2, which always has an authority key identifier. */
ZORV_API int CreateCRL(const CrlParam* param, const CertBlob* issuer, uint8_t** crl, uint32_t* length);

typedef struct AttrCertParam {
  const uint8_t* holderCertDer; /* the holder is named by this certificate's issuer and serial number */
  uint32_t holderCertLen;
  const uint8_t* serial; /* as in SelfSignCertParam */
  uint32_t serialLen;
  FILETIME notBefore;
  FILETIME notAfter;
  AttrCertAttributesInfo attributes;
} AttrCertParam;

/* Issues a DER attribute certificate (RFC 5755). */
ZORV_API int CreateAttributeCert(const CertBlob* issuer, const AttrCertParam* param, uint8_t** cert,
                                 uint32_t* length);

/* ---- The public-key card ---- */

/* The key's domain parameters as UTF-8 lines, each a Russian caption and a value. */
typedef struct OpenKeyParamLines {
  uint32_t count; /* 0 for parameters of a form that the library does not print */
  char** lines;
} OpenKeyParamLines;

typedef struct OpenKeyInfo {
  uint32_t keyLength;
  uint8_t* key; /* the octets of subjectPublicKey */
  char* algorithmOid;
  OpenKeyParamLines* parameters; /* null when the algorithm has none */
} OpenKeyInfo;

typedef struct OpenKeyCardInfo {
  Cert_RDN* subject;
  CertExtensions* extensions; /* as from GetCertReqExtensions; null when the request has none */
  OpenKeyInfo* key;
} OpenKeyCardInfo;

/* Gathers what a printed card says about a request, given as DER or between "NEW CERTIFICATE REQUEST" lines.
 * The request's signature is not checked. Release the record with FreeInfoForOpenKeyCard. */
ZORV_API int FormatInfoForOpenKeyCard(const uint8_t* request, uint32_t length, OpenKeyCardInfo** info);

/* Releases the record and clears the pointer. Null is ignored. */
ZORV_API void FreeInfoForOpenKeyCard(OpenKeyCardInfo** info);

#endif

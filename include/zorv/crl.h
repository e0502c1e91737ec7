/* Certificate revocation lists. */
#ifndef ZORV_CRL_H
#define ZORV_CRL_H

#include "names.h"
#include "types.h"

/* One revoked certificate. */
typedef struct CrlEntryInfo {
  uint8_t* serial; /* the content octets of the INTEGER, most significant first */
  uint32_t serialLength;
  FILETIME revocationDate;
  int32_t reason; /* the CRLReason of RFC 5280, 0-10; 0 also when the entry gives none */
} CrlEntryInfo;

/* What a CRL says of itself. Released, with all it points to, by FreeCRLInfo. */
typedef struct CRLInfo {
  int32_t version; /* as encoded: 0 for version 1, 1 for version 2 */
  Cert_RDN* issuer;
  FILETIME thisUpdate;
  FILETIME nextUpdate; /* zero when the CRL has none */
  uint32_t entryCount;
  CrlEntryInfo** entries; /* in the CRL's order; null when it has no list of revoked certificates */
  uint8_t* encoded;       /* the DER of the whole CRL */
  uint32_t encodedLength;
} CRLInfo;

/* When and why a CRL says that a certificate was revoked. */
typedef struct CrlRevokedInfo {
  FILETIME revocationTime;
  uint32_t reason; /* the CRLReason of RFC 5280, 0-10 */
} CrlRevokedInfo;

/* Decides from CRLs that are current now whether a DER certificate is revoked. The result is -1 when it is
 * not, the CRLReason (0-10) when it is, and -2 when that cannot be decided or the call fails.
 *
 * CRLs come from the "CA" store; when none fits a distribution point, from its http, https or ldap addresses,
 * and then they are installed there. The newest one decides, together with its newest delta CRL if it
 * announces deltas. A CRL's signer must be in "CA" or "ROOT" and have a valid path to the certificate's own
 * root. The certificate's validity period and constraints are not checked.
 *
 * A CRL or delta CRL never decides when a newer one of its series (same issuer, authority key, scope and
 * kind) is stored or downloaded and verifies, even when that one is no longer current: without a current
 * successor the result is then -2, with 7046 beside 7021.
 *
 * *isSelfRoot becomes 1 for a self-issued certificate of "ROOT", else 0. With a decision, *crlInfos receives
 * the CRLs that made it, each complete one followed by its delta; release them as for GetCRLInfosFromStore.
 */
ZORV_API int32_t CheckCertRevokeByCRL(const uint8_t* cert, uint32_t certLength, uint8_t* isSelfRoot,
                                      CRLInfo*** crlInfos, uint32_t* crlCount);

/* Downloads a DER or Base64 CRL by HTTP GET and installs it into the "CA" store. It must be current now,
 * or the call fails with 7010. A CRL that would take the place of stored ones (same issuer, authority key,
 * scope and kind) must be signed by a certificate of its issuer in "CA" or "ROOT", or the call fails with
 * 7002; and it must be newer than each of them, with a later thisUpdate or the same thisUpdate and a larger
 * CRL number, or the call fails with 7045. A failed call leaves the stored CRLs as they were; the same CRL
 * again changes nothing and succeeds. Nothing else about the CRL is checked. Fails while InhibitCachingCRL
 * is set. */
ZORV_API int GetAndInstallCRLByAddress(const wchar_t* url);

/* Describes every CRL of a store, read afresh. Release each record with FreeCRLInfo and then the array, even
 * an empty one, with FreePtrMemory. */
ZORV_API int GetCRLInfosFromStore(const wchar_t* storeName, CRLInfo*** infos, uint32_t* count);

/* Describes a DER CRL; Base64 is not accepted. Neither its signature nor its dates are checked. */
ZORV_API int GetCRLInfosByCRLData(const uint8_t* der, uint32_t length, CRLInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCRLInfo(CRLInfo** info);

#endif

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

/* Describes every CRL of a store, read afresh. Release each record with FreeCRLInfo and then the array, even
 * an empty one, with FreePtrMemory. */
ZORV_API int GetCRLInfosFromStore(const wchar_t* storeName, CRLInfo*** infos, uint32_t* count);

/* Describes a DER CRL; Base64 is not accepted. Neither its signature nor its dates are checked. */
ZORV_API int GetCRLInfosByCRLData(const uint8_t* der, uint32_t length, CRLInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCRLInfo(CRLInfo** info);

#endif

/* The status that DVCS answers and revocation responses carry: PKIStatusInfo of RFC 4210. */
#ifndef ZORV_STATUS_H
#define ZORV_STATUS_H

#include "types.h"

enum { ZORV_STATUS_GRANTED = 0, ZORV_STATUS_REJECTION = 2 };

/* The failure information of a status that has none. */
enum { ZORV_NO_FAIL_INFO = -2 };

/* Released with the record that holds it. */
typedef struct PKIStatusInfoStruct {
  int32_t status; /* PKIStatus, 0 to 6 */
  uint32_t textCount;
  const wchar_t** texts; /* UTF-8 when written: one with an unpaired surrogate or a value above U+10FFFF
                          * fails the call with 1006, rather than lose that unit */
  /* The number of a PKIFailureInfo bit, the lowest if several are set: 0 badAlg, 1 badMessageCheck,
   * 2 badRequest, 5 badDataFormat, 17 addInfoNotAvailable, 25 systemFailure, up to 26; or ZORV_NO_FAIL_INFO.
   */
  int32_t failInfo;
} PKIStatusInfoStruct;

/* A PKIFailureInfo as the content of its DER BIT STRING. */
typedef struct PKIFailureBits {
  uint8_t* buf;
  int32_t size;
  int32_t bits_unused; /* of the last octet */
} PKIFailureBits;

/* The PKIFailureInfo that has just this bit, or null for a number that has no meaning there. Release `buf`
 * and the record with FreePtrMemory. The error record is left alone. */
ZORV_API PKIFailureBits* SetPKIFailureInfo(int32_t bit);

#endif

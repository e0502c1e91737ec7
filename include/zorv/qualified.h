/* Qualified certificates: those that follow the qualified profile and come from an accredited authority.
 *
 * This version reads no format of the list of accredited authorities. Every list is refused, so no qualified
 * check takes place and GetCertQualifiedStatus always fails. */
#ifndef ZORV_QUALIFIED_H
#define ZORV_QUALIFIED_H

#include "types.h"

/* Where the list of accredited authorities comes from. Only read during the call. */
typedef struct QualifiedTlsInfo {
  uint8_t* data; /* may be null */
  uint32_t length;
  wchar_t* url; /* fetched when `data` is no list; may be null */
} QualifiedTlsInfo;

enum {
  ZORV_ISSUER_LISTED = 1,
  ZORV_ISSUER_NOT_LISTED = 2 /* also for a certificate that does not follow the profile */
};

/* A list may give an authority other values; none of them qualifies. */
enum { ZORV_ACCREDITATION_VALID = 2, ZORV_ACCREDITATION_UNKNOWN = 4 };

/* A certificate is qualified exactly for ZORV_ISSUER_LISTED with ZORV_ACCREDITATION_VALID. */
typedef struct CertQualifiedStatus {
  int32_t issuerStatus;
  int32_t accreditedStatus;
} CertQualifiedStatus;

/* Replaces the list that analysis, verification and the DVCS responder consult. Gives 1 also when the list
 * could not be read; they then make no qualified check. When the low byte of `requireQualified` is not 0,
 * the DVCS responder rejects signers that are not qualified. Must not run while another thread validates. */
ZORV_API int SetQualifiedParam(const QualifiedTlsInfo* source, int requireQualified);

/* Checks a certificate, DER or Base64 without PEM armour, against the list of `source`, and fails when that
 * cannot be read. Neither its path nor its revocation is checked. Release *status with FreePtrMemory. */
ZORV_API int GetCertQualifiedStatus(const uint8_t* cert, uint32_t length, const QualifiedTlsInfo* source,
                                    CertQualifiedStatus** status);

/* The library's own record of the last SetQualifiedParam; null before. An application only reads it. */
ZORV_API struct QualifiedParam* qualifiedParam;

#endif

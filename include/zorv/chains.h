/* Certification paths. */
#ifndef ZORV_CHAINS_H
#define ZORV_CHAINS_H

#include "types.h"

/* The policy inputs of RFC 5280 6.1.1. The policy set alone rejects nothing: a path must have one of its
 * policies only when initialExplicitPolicy, or a certificate of the path, demands a policy. */
typedef struct CheckPolicyParam {
  char** userInitialPolicySet; /* "2.5.29.32.0" alone accepts any policy */
  uint32_t count;
  bool initialPolicyMappingInhibit;
  bool initialExplicitPolicy;
  bool initialAnyPolicyInhibit;
} CheckPolicyParam;

typedef struct ChainElementInfo {
  uint32_t length;
  uint8_t* encoded; /* the certificate's DER */
  uint32_t code;    /* 0, or the error code of the first check that this certificate failed: for a
                       signature in an algorithm that is not checked, 1007 or 10008, never 16100 */
} ChainElementInfo;

/* A path and its verdict. Released, with all it points to, by FreeCertChain. */
typedef struct CertificateChain {
  uint32_t count;
  ChainElementInfo** elements; /* the end certificate first; last the root, or the highest one found */
  uint32_t errorCount;
  wchar_t** errors; /* one message for each kind of fault; null for a valid chain */
  bool valid;
} CertificateChain;

/* Builds the path of a DER certificate to a root in the "ROOT" store and validates it at `time`. A result of
 * 1 says only that there is a chain to look at: the verdict is its `valid`.
 *
 * Issuers come from "ROOT", from "CA" and, failing those, from the certificate's caIssuers addresses. Of
 * several candidates the first that is valid now is taken, and no other is tried. A path has at most 32
 * certificates. When the low byte of `checkCrl` is not 0, every certificate below the root must be cleared by
 * CRLs that are current now, whatever `time` is, each the newest of its series as for CheckCertRevokeByCRL; a
 * certificate that only an older one would clear gets the code 7046. A null `policy` accepts any policy. */
ZORV_API int GetCertificateChain(const uint8_t* der, int length, FILETIME time, int checkCrl,
                                 const CheckPolicyParam* policy, CertificateChain** chain);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCertChain(CertificateChain** chain);

#endif

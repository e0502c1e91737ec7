/* Everything that can be said about one certificate, in one call. */
#ifndef ZORV_ANALYSIS_H
#define ZORV_ANALYSIS_H

#include "chains.h"
#include "crl.h"
#include "extensions.h"
#include "ocsp.h"
#include "types.h"

/* The flags of AnalyseCert. Other bits are ignored. */
enum {
  ZORV_ANALYSE_CHAIN = 0x01, /* validated now, for any policy, without a revocation check */
  ZORV_ANALYSE_EXTENSIONS = 0x02,
  ZORV_ANALYSE_SIGN_PARAM = 0x04,
  ZORV_ANALYSE_OCSP = 0x08,
  ZORV_ANALYSE_CRL = 0x20,
  ZORV_ANALYSE_SILENT = 0x40,   /* the key is opened without asking the user */
  ZORV_ANALYSE_QUALIFIED = 0x80 /* a valid chain must also be qualified; see SetQualifiedParam */
};

enum { ZORV_ANALYSIS_DONE = 0, ZORV_ANALYSIS_UNDETERMINED = 2 };

typedef struct AnalyseStatus {
  int32_t status; /* a ZORV_ANALYSIS_ value; for an OCSP answer its OCSPResponseStatus */
  uint32_t messageCount;
  wchar_t** messages; /* null when there are none */
} AnalyseStatus;

enum { ZORV_CRL_NOT_REVOKED = 1, ZORV_CRL_REVOKED = 2 };

typedef struct CrlRevokeState {
  int32_t state;
  CrlRevokedInfo* revokedInfo; /* only for ZORV_CRL_REVOKED */
} CrlRevokeState;

typedef struct CRLProofInfo {
  AnalyseStatus* status;
  CrlRevokeState* revokeState; /* only for ZORV_ANALYSIS_DONE */
} CRLProofInfo;

typedef struct OCSPProofInfo {
  AnalyseStatus* status;
  OcspCertStatus* certStatus; /* only for ZORV_ANALYSIS_DONE */
} OCSPProofInfo;

typedef struct AnalyseCertProofInfo {
  CRLProofInfo* crl;
  OCSPProofInfo* ocsp;
} AnalyseCertProofInfo;

typedef struct CertSignParamInfo {
  wchar_t* providerName; /* null on a token */
  char* hashOid;
  char* keyAlgOid;
} CertSignParamInfo;

/* Whether the certificate's private key can be opened; when not, the status has the reasons, newest first. */
typedef struct CertSignParam {
  AnalyseStatus* status;
  CertSignParamInfo* info; /* only for ZORV_ANALYSIS_DONE */
} CertSignParam;

/* A part that was not asked for is null, and so are the extensions of a certificate that has none. */
typedef struct CertAnalyseInfo {
  CertificateChain* chain;
  AnalyseCertProofInfo* proofs;
  CertExtensions* extensions;
  CertSignParam* signParam;
} CertAnalyseInfo;

/* Analyses a DER certificate. A result of 1 is no verdict: each part has its own, and none takes the others
 * into account, so a revoked certificate can have a valid chain. The work runs on threads that have all ended
 * when the call returns. Release *info with FreeCertAnalyseInfo. */
ZORV_API int AnalyseCert(const CertBlob* blob, int flags, CertAnalyseInfo** info);

/* Releases the record and clears the caller's pointer. */
ZORV_API void FreeCertAnalyseInfo(CertAnalyseInfo** info);

#endif

/* The extensions of certificates, requests and CRLs as flat records.
 *
 * A record made by the library owns everything it points to and is released as a whole. A record that the
 * caller fills for an issuing call is only read. `critical` is the extension's critical flag. */
#ifndef ZORV_EXTENSIONS_H
#define ZORV_EXTENSIONS_H

#include "names.h"
#include "types.h"

/* The values of KeyUsage.bits: the octets of the BIT STRING, the first one lowest. */
enum {
  ZORV_KEY_USAGE_DIGITAL_SIGNATURE = 0x80,
  ZORV_KEY_USAGE_NON_REPUDIATION = 0x40,
  ZORV_KEY_USAGE_KEY_ENCIPHERMENT = 0x20,
  ZORV_KEY_USAGE_DATA_ENCIPHERMENT = 0x10,
  ZORV_KEY_USAGE_KEY_AGREEMENT = 0x08,
  ZORV_KEY_USAGE_KEY_CERT_SIGN = 0x04,
  ZORV_KEY_USAGE_CRL_SIGN = 0x02,
  ZORV_KEY_USAGE_ENCIPHER_ONLY = 0x01,
  ZORV_KEY_USAGE_DECIPHER_ONLY = 0x8000
};

/* Key usage, 2.5.29.15. */
typedef struct KeyUsage {
  uint32_t bits;
  bool critical;
} KeyUsage;

/* Basic constraints, 2.5.29.19. */
typedef struct BasicConst {
  bool cA;
  int32_t pathLenConstraint; /* -1 when absent or when cA is false; larger values read as INT32_MAX */
  bool critical;
} BasicConst;

/* Extended key usage, 2.5.29.37. */
typedef struct EnhancedKeyUsage {
  uint32_t count;
  char** oids;
  bool critical;
} EnhancedKeyUsage;

/* Inhibit any-policy, 2.5.29.54. */
typedef struct InhibitAnyPolicy {
  int32_t skipCerts; /* a value that does not fit reads as the nearest one that does */
  bool critical;
} InhibitAnyPolicy;

/* Policy constraints, 2.5.29.36. A field that is absent or negative reads as null. */
typedef struct PolConstraints {
  int64_t* requireExplicitPolicy;
  int64_t* inhibitPolicyMapping;
  bool critical;
} PolConstraints;

typedef struct PolicyMappingPair {
  char* issuerDomainPolicy;
  char* subjectDomainPolicy;
} PolicyMappingPair;

/* Policy mappings, 2.5.29.33. The library hands the pairs out sorted by the text of issuerDomainPolicy. */
typedef struct PolicyMapping {
  uint32_t count;
  PolicyMappingPair** mappings;
  bool critical;
} PolicyMapping;

/* Subject key identifier, 2.5.29.14. */
typedef struct SubjKeyIdentifier {
  uint8_t* keyId;
  uint32_t length;
  bool critical;
} SubjKeyIdentifier;

/* The subject's signing tool, 1.2.643.100.111. An empty text reads as null. */
typedef struct SubjectSignTool {
  wchar_t* tool;
  bool critical;
} SubjectSignTool;

/* The issuer's tools and their certificates of conformity, 1.2.643.100.112. An empty text reads as null;
 * issuing needs all four. */
typedef struct CertIssuerSignTool {
  wchar_t* signTool;
  wchar_t* cATool;
  wchar_t* signToolCert;
  wchar_t* cAToolCert;
  bool critical;
} CertIssuerSignTool;

/* An extension that the library does not know, or a known one whose value it could not read. */
typedef struct NotInterpretedCertExt {
  char* oid; /* null when the identifier is malformed */
  bool critical;
  uint8_t* value; /* the octets of extnValue; null when there are none */
  uint32_t length;
} NotInterpretedCertExt;

/* The extensions of a certificate or a request; an absent one is null. Of a repeated extension the last
 * counts. The issuing calls ignore basicConstraints, authKeyId, subjKeyId, nameConstraints and
 * notInterpreted, and a keyUsage, eku, authInfoAccess, policies or subjectSignTool that holds nothing. */
typedef struct CertExtensions {
  EnhancedKeyUsage* eku;
  KeyUsage* keyUsage;
  CRLDistrPoints* crlDistrPoints;
  CRLDistrPoints* freshestCrl;
  AuthInfoAccess* authInfoAccess;
  CertPolicies* policies;
  SubjectSignTool* subjectSignTool;
  CertIssuerSignTool* issuerSignTool;
  SubjectAlternativeName* subjectAltName;
  BasicConst* basicConstraints;
  AuthKeyIdentifier* authKeyId;
  SubjKeyIdentifier* subjKeyId;
  PolicyMapping* policyMappings;
  PolConstraints* policyConstraints;
  InhibitAnyPolicy* inhibitAnyPolicy;
  NameConstraints* nameConstraints;
  void* ocspNoCheck;                      /* 1.3.6.1.5.5.7.48.1.5: any pointer but null means present */
  void* soaIdentifier;                    /* 2.5.29.50: likewise */
  NotInterpretedCertExt** notInterpreted; /* in the order met; null when there are none */
  uint32_t notInterpretedCount;
} CertExtensions;

/* CRL number, 2.5.29.20. */
typedef struct CRLNumber {
  int64_t number;
  bool critical;
} CRLNumber;

/* Delta CRL indicator, 2.5.29.27. RFC 5280 wants it critical. */
typedef struct DeltaCRLIndicator {
  uint32_t baseCrlNumber; /* a larger number reads as its low 32 bits */
  bool critical;
} DeltaCRLIndicator;

/* Issuing distribution point, 2.5.29.28. */
typedef struct IssuingDistPoint {
  DistrPointName* name;
  bool onlyContainsUserCerts;
  bool onlyContainsCACerts;
  uint32_t onlySomeReasons; /* packed like DistrPoint.reasons; 0 when absent */
  bool indirectCRL;
  bool onlyContainsAttributeCerts;
} IssuingDistPoint;

/* The extensions of a CRL; an absent one is null. CreateCRL reads the first three members only. */
typedef struct CRLExtensions {
  CRLNumber* crlNumber;
  DeltaCRLIndicator* deltaCrlIndicator;
  CRLDistrPoints* freshestCrl;
  IssuingDistPoint* issuingDistPoint;
  AuthKeyIdentifier* authKeyId;
  AuthInfoAccess* authInfoAccess;
  SubjectAlternativeName* issuerAltName;
  NotInterpretedCertExt** notInterpreted;
  uint32_t notInterpretedCount;
} CRLExtensions;

/* The role attribute, 2.5.4.72. The name is written as a URI, an IA5String: each character must be ASCII, or
 * the call fails (see names.h). */
typedef struct RoleAttr {
  const wchar_t* roleName;
} RoleAttr;

/* What an attribute certificate says of its holder. */
typedef struct AttrCertAttributesInfo {
  RoleAttr* role; /* may be null */
} AttrCertAttributesInfo;

/* Reads the extensions of a certificate given as DER, Base64 or PEM; nothing is verified. Release the record
 * with FreeCertExtensions. A certificate without extensions gives 1 and leaves *extensions as it is, so set
 * that to null first. */
ZORV_API int GetCertExtensions(const uint8_t* cert, uint32_t length, CertExtensions** extensions);

/* The same for a PKCS #10 request, as DER or between "NEW CERTIFICATE REQUEST" lines. Only the attribute
 * 1.3.6.1.4.1.311.2.1.14, which CreateCertRequest writes, is read; PKCS #9's extensionRequest is not. */
ZORV_API int GetCertReqExtensions(const uint8_t* request, uint32_t length, CertExtensions** extensions);

/* 1 when the extended key usage of the DER certificate lists exactly `oid`. 0 when it does not, and on
 * failure; only a failure leaves codes for GetZorvErrorInfo. */
ZORV_API int IsCertIncludeOid(const uint8_t* cert, uint32_t length, const char* oid);

/* Releases a record made by the library and clears the pointer. Null is ignored. */
ZORV_API void FreeCertExtensions(CertExtensions** extensions);

#endif

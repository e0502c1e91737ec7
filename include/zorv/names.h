/* Distinguished names, and the extensions that carry names and locations.
 *
 * These records are members of larger ones and have no Free function of their own: one that the library
 * made goes with the record that holds it, one that the caller filled in is only read. In a record that
 * the library made, an empty list has a null array, and a zero inside a text appears as U+FFFD.
 *
 * Where the encoding is an ASCII string, a caller's text must hold only the characters of that string type,
 * or the call fails with 1006 and writes nothing: IA5String (e-mail addresses in names and alternative names,
 * domain components, host names, URLs and URIs) takes ASCII, PrintableString (country codes, serial numbers)
 * letters, digits, space and ' ( ) + , - . / : = ?, NumericString (INN, OGRN, SNILS) digits and space. No
 * look-alike stands in ("a" for U+0101, "-" for U+2212, "e" for the full-width U+FF45), nor a byte of a
 * code page ("é" is not ASCII), and nothing is converted for the caller: internationalised domain names and
 * e-mail addresses go in their ASCII forms (IDNA: "xn--e1afmkfd.xn--p1ai" for "пример.рф"), and a URI
 * percent-encodes what ASCII lacks. Text written as UTF-8 fails the call when it holds an unpaired surrogate
 * or a value above U+10FFFF. Each field keeps its string type whatever its text. Names that are read are not
 * affected: their bytes are shown as well as they can be. */
#ifndef ZORV_NAMES_H
#define ZORV_NAMES_H

#include "types.h"

/* A name attribute that has no field in Cert_RDN. */
typedef struct Cert_RDN_OtherData {
  char* oid;
  wchar_t* value; /* null when the value is empty or not text */
} Cert_RDN_OtherData;

/* A distinguished name, flattened for display. An absent attribute is null; repeated ones are joined with
 * " & ", which is not escaped; of a multi-valued RDN only the first attribute appears. Different names can
 * therefore give the same record. When a name is written, each field becomes one attribute. */
typedef struct Cert_RDN {
  wchar_t* commonName;
  wchar_t* countryName;
  wchar_t* serialNumber;
  wchar_t* domainComponent;
  wchar_t* emailAddress;
  wchar_t* givenName;
  wchar_t* initials;
  wchar_t* inn; /* taxpayer number */
  wchar_t* localityName;
  wchar_t* ogrn; /* state registration number */
  wchar_t* organizationName;
  wchar_t* organizationalUnitName;
  wchar_t* snils; /* insurance number */
  wchar_t* stateOrProvinceName;
  wchar_t* streetAddress;
  wchar_t* surname;
  wchar_t* title;
  wchar_t* unstructuredAddress;
  wchar_t* unstructuredName;
  uint32_t otherCount;
  Cert_RDN_OtherData** other; /* in the order of the name; never joined */
} Cert_RDN;

typedef struct AuthInfoAccessDescription {
  wchar_t* accessMethod; /* 1.3.6.1.5.5.7.48.1 for OCSP, 1.3.6.1.5.5.7.48.2 for CA issuers */
  wchar_t* accessLocation;
} AuthInfoAccessDescription;

/* Authority information access. When read, the descriptions are ordered by the text of their method. */
typedef struct AuthInfoAccess {
  AuthInfoAccessDescription** descriptions;
  uint32_t count;
  bool critical;
} AuthInfoAccess;

/* Authority key identifier. What the extension leaves out is null. */
typedef struct AuthKeyIdentifier {
  uint8_t* keyId;
  uint32_t keyIdLen;
  Cert_RDN* issuer; /* the first name of authorityCertIssuer, if that is a directory name */
  uint8_t* serial;  /* big-endian two's complement, as encoded */
  uint32_t serialLen;
  bool critical;
} AuthKeyIdentifier;

typedef struct DistrPointFullName {
  wchar_t** urls;
  int32_t urlCount;
  Cert_RDN** directoryNames;
  int32_t directoryNameCount;
} DistrPointFullName;

typedef struct DistrPointName {
  DistrPointFullName* fullName;     /* null without URLs and directory names */
  Cert_RDN_OtherData* relativeName; /* the first attribute of a name relative to the CRL's issuer */
} DistrPointName;

typedef struct DistrPoint {
  DistrPointName* name;
  uint32_t reasons;    /* ReasonFlags, first octet lowest: keyCompromise is 0x40, aACompromise 0x8000 */
  Cert_RDN* crlIssuer; /* the first name of cRLIssuer, if that is a directory name */
} DistrPoint;

/* CRL distribution points, or freshest CRL. Only the URLs are ever written, all as one point. */
typedef struct CRLDistrPoints {
  DistrPoint** points;
  uint32_t count;
  bool critical;
} CRLDistrPoints;

/* Subject or issuer alternative name. Empty texts and names of other kinds are left out. */
typedef struct SubjectAlternativeName {
  wchar_t** emails;
  uint32_t emailCount;
  wchar_t** ipAddresses; /* such as "192.0.2.1" or "2001:db8::1" */
  uint32_t ipAddressCount;
  wchar_t** dnsNames;
  uint32_t dnsNameCount;
  wchar_t** uris;
  uint32_t uriCount;
  Cert_RDN* directoryName; /* the last one, if there are several */
  bool critical;
} SubjectAlternativeName;

typedef struct CP_NoticeReference {
  wchar_t* organization;
  int32_t* noticeNumbers;
  int32_t noticeNumberCount;
} CP_NoticeReference;

/* At least one member must be set when the notice is written. */
typedef struct CP_UserNotice {
  CP_NoticeReference* noticeRef;
  wchar_t* explicitText;
} CP_UserNotice;

typedef struct CP_PolicyQualifierInfo {
  char* policyQualifierId; /* 1.3.6.1.5.5.7.2.1 goes with cpsUri, 1.3.6.1.5.5.7.2.2 with userNotice */
  wchar_t* cpsUri;
  CP_UserNotice* userNotice;
} CP_PolicyQualifierInfo;

typedef struct CP_PolicyInformation {
  char* policyIdentifier;
  CP_PolicyQualifierInfo** qualifiers;
  int32_t qualifierCount;
} CP_PolicyInformation;

/* Certificate policies. */
typedef struct CertPolicies {
  CP_PolicyInformation** policies;
  int32_t count;
  bool critical;
} CertPolicies;

/* The kind of a name-constraint subtree. These are not the tag numbers of GeneralName. */
typedef enum BaseConstraintType {
  ZORV_CONSTRAINT_NONE = 0, /* the subtree's text is empty */
  ZORV_CONSTRAINT_DIRECTORY_NAME = 1,
  ZORV_CONSTRAINT_RFC822_NAME = 2,
  ZORV_CONSTRAINT_URI = 3,
  ZORV_CONSTRAINT_DNS_NAME = 4,
  ZORV_CONSTRAINT_IP_ADDRESS = 5 /* such as "192.0.2.0/255.255.255.0" */
} BaseConstraintType;

typedef struct BaseConstraint {
  BaseConstraintType type;
  void* value; /* a Cert_RDN for a directory name, null for no kind, otherwise wide text */
} BaseConstraint;

/* Name constraints, each list ordered by kind; subtrees of other kinds are left out. Never written. */
typedef struct NameConstraints {
  uint32_t permittedCount;
  BaseConstraint** permitted;
  uint32_t excludedCount;
  BaseConstraint** excluded;
  bool critical;
} NameConstraints;

#endif

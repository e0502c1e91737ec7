// Certificate and CRL contexts, and the system stores that hold them.
#pragma once

#include "platform/csp/api/Types.h"
#include "zorv/types.h"

struct CERT_INFO {
  ByteView SerialNumber;  ///< the INTEGER's content octets, as encoded
  ByteView Issuer;        ///< the encoded Name
  FILETIME NotBefore;
  FILETIME NotAfter;
  ByteView Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
};

/// A context owns its bytes and may outlive its store's handle. Its signature has not been checked.
struct CERT_CONTEXT {
  ByteView Encoded;
  const CERT_INFO* pCertInfo;
};

struct CRL_CONTEXT {
  ByteView Encoded;
};

using PCCERT_CONTEXT = const CERT_CONTEXT*;
using PCCRL_CONTEXT = const CRL_CONTEXT*;

/// Null for bytes that do not begin with a certificate (a CRL). What follows it is dropped.
PCCERT_CONTEXT CertCreateCertificateContext(ByteView der);
PCCRL_CONTEXT CertCreateCRLContext(ByteView der);

/// Both accept null.
void CertFreeCertificateContext(PCCERT_CONTEXT certificate);
void CertFreeCRLContext(PCCRL_CONTEXT crl);

inline constexpr uint32_t CERT_X500_NAME_STR = 3;
inline constexpr uint32_t CERT_NAME_STR_NO_PLUS_FLAG = 0x20000000;

/// An encoded Name as text, such as `C=RU, O="A, B", CN=Name`, in the order of its encoding; control
/// characters become U+FFFD. Returns the size needed (null `text`) or written, with the terminating zero:
/// 1 for an empty or malformed name.
uint32_t CertNameToStrA(ByteView name, uint32_t format, char* text, uint32_t size);

// Stores

inline constexpr uint32_t CERT_STORE_READONLY_FLAG = 0x8000;
inline constexpr uint32_t CERT_SYSTEM_STORE_CURRENT_USER = 0x10000;
inline constexpr uint32_t CERT_SYSTEM_STORE_LOCAL_MACHINE = 0x20000;

/// Opens the system store of this case-sensitive name in exactly one of the two locations; a missing store
/// opens empty. The user's store does not show the machine's. Null for a null or empty name, without a
/// location, and for a store that cannot be read.
HCERTSTORE CertOpenStore(uint32_t flags, const wchar_t* name);
void CertCloseStore(HCERTSTORE store);

/// The calls with a `previous` context start from the beginning with null, and otherwise free that context
/// and go on behind it. They return null at the end. Objects come in the order of their installation.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous);
PCCRL_CONTEXT CertEnumCRLsInStore(HCERTSTORE store, PCCRL_CONTEXT previous);

/// Find types, with what `wanted` points to.
inline constexpr uint32_t CERT_FIND_ANY = 0;               ///< nothing
inline constexpr uint32_t CERT_FIND_PUBLIC_KEY = 0x60000;  ///< a CERT_PUBLIC_KEY_INFO: the same key bits
inline constexpr uint32_t CERT_FIND_SUBJECT_CERT =
    0xB0000;                                             ///< a CERT_INFO: the same issuer and serial number
inline constexpr uint32_t CERT_FIND_EXISTING = 0xD0000;  ///< a CERT_CONTEXT: the same bytes
inline constexpr uint32_t CRL_FIND_EXISTING = 2;         ///< a CRL_CONTEXT: the same bytes

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t findType, const void* wanted,
                                          PCCERT_CONTEXT previous);
PCCRL_CONTEXT CertFindCRLInStore(HCERTSTORE store, uint32_t findType, const void* wanted,
                                 PCCRL_CONTEXT previous);

inline constexpr uint32_t CERT_STORE_SIGNATURE_FLAG = 2;

/// The next CRL whose issuer is the subject of `issuer`. CERT_STORE_SIGNATURE_FLAG in `flags` asks for a
/// check of its signature, and is cleared when the issuer's key verifies it.
PCCRL_CONTEXT CertGetCRLFromStore(HCERTSTORE store, PCCERT_CONTEXT issuer, PCCRL_CONTEXT previous,
                                  uint32_t* flags);

inline constexpr uint32_t CERT_STORE_ADD_REPLACE_EXISTING = 3;

/// Durable on return. Replaces a certificate of the same bytes, whose key reference stays unless the new
/// context has one.
bool CertAddCertificateContextToStore(HCERTSTORE store, PCCERT_CONTEXT certificate, uint32_t disposition);

/// Durable on return. Replaces the CRL of the same issuer, authority key identifier, issuing distribution
/// point and kind (base or delta), whatever its age.
bool CertAddCRLContextToStore(HCERTSTORE store, PCCRL_CONTEXT crl, uint32_t disposition);

/// For a context that came from a store opened for writing. Frees the context, also on failure.
bool CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate);
bool CertDeleteCRLFromStore(PCCRL_CONTEXT crl);

// The link from a certificate to its private key

inline constexpr uint32_t CERT_KEY_PROV_INFO_PROP_ID = 2;

struct CRYPT_KEY_PROV_INFO {
  const wchar_t* pwszContainerName;
  const wchar_t* pwszProvName;
  uint32_t dwProvType;
  uint32_t dwKeySpec;
};

/// Copies the property into the context; it reaches a store when the context is added to one.
bool CertSetCertificateContextProperty(PCCERT_CONTEXT certificate, uint32_t propertyId,
                                       const CRYPT_KEY_PROV_INFO* value);

inline constexpr uint32_t CRYPT_ACQUIRE_COMPARE_KEY_FLAG = 0x4;
inline constexpr uint32_t CRYPT_ACQUIRE_SILENT_FLAG = 0x40;

/// Opens the container that the certificate's property names; the caller releases the handle. With
/// CRYPT_ACQUIRE_COMPARE_KEY_FLAG it must hold the certificate's key.
bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, uint32_t flags, HCRYPTPROV* provider,
                                       uint32_t* keySpec);

// Retrieval

inline constexpr uint32_t CONTEXT_OID_CRL = 2;
inline constexpr uint32_t CRYPT_NO_AUTH_RETRIEVAL = 0x20000;

/// Fetches the CRL at an ldap:// address (RFC 4516) that names a host. Always anonymous; follows no referral.
/// The time-out applies to connecting and to the search. The CRL has not been checked.
bool CryptRetrieveObjectByUrlW(const wchar_t* url, uint32_t objectType, uint32_t flags, uint32_t timeoutMs,
                               PCCRL_CONTEXT* crl);

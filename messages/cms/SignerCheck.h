// The checks that tie a SignerInfo to its content and its certificate. None says that the certificate is to
// be trusted.
#pragma once

#include "certdata/ParsedCert.h"

/// The certificate that `signer` names, from the message or else from the store; or null.
CertPtr FindSignerCert(const SignedData& message, const SignerInfo& signer);

/// Whether the key of `cert` signed content with this digest, made with the signer's digestAlgorithm
/// (RFC 5652 5.6). Signed attributes must hold exactly one messageDigest value, equal to `contentDigest`.
/// Raises when the check cannot be carried out, after Error::HashFailed if that is the reason.
bool CheckSignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest);

/// The same, but false instead of raising.
bool VerifySignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest);

/// Whether the signed attributes hold exactly one contentType value, and it is `type`.
bool SignsContentType(const SignerInfo& signer, const OBJECT_IDENTIFIER_t& type);

/// Whether the first identifier of the ESS signing-certificate attribute has the hash of `cert`. `v2` decides
/// unless it is null or names SHA-1; then `v1` does. Records Error::HashFailed when that is the reason.
bool CheckSignerCertByCertRefs(const ParsedCert& cert, const SigningCertificateV2* v2,
                               const SigningCertificate* v1);

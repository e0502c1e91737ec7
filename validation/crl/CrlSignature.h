// Who signed a CRL.
#pragma once

#include <optional>

#include "certdata/Common.h"
#include "zorv/types.h"

/// By name and key identifier only.
bool IsCertCrlIssuer(const ParsedCert& candidate, const ParsedCrl& crl);

/// The certificates of `extraCerts`, "CA" and "ROOT", in that order, that pass IsCertCrlIssuer and are valid
/// at `time` (without one: now). No signature is checked.
CertList GetCrlIssuers(const ParsedCrl& crl, const CertList& extraCerts = {},
                       std::optional<FILETIME> time = {});

/// Whether a CRL from the network may go into "CA": one that would replace a stored CRL only when a
/// certificate of its issuer in "CA" or "ROOT" signed it. That certificate's own path is not checked here.
bool MayInstallDownloadedCrl(const ParsedCrl& crl);

/// True also without a key usage extension.
bool AllowsCrlSigning(const ParsedCert& cert);

/// A trust anchor is a name and a key (RFC 5280 6.1.1 d), whichever certificate carries them.
bool IsSameAnchor(const ParsedCert& a, const ParsedCert& b);

/// For a CRL that is kept as a proof: the certificate that signed it, if that may sign CRLs and its path is
/// valid at `time`, revocation aside; otherwise null. The CRL's own dates are not checked.
///
/// `issuers` stand above the certificate that the CRL is to speak for. The signer must be one of them, or be
/// certified by one: any other CA, even a revoked one, could certify a namesake of the CRL's issuer.
CertPtr CheckCRLSignature(const ParsedCrl& crl, const CertList& extraCerts, std::optional<FILETIME> time,
                          const CertList& issuers);

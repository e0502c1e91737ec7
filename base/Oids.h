// Object identifiers, as the dotted text in which they travel through the library.
#pragma once

namespace oid {

// Digests
inline constexpr char kMd5[] = "1.2.840.113549.2.5";
// An array of char, like its neighbours: `==` between two of them compares addresses, so wrap one
// side in a std::string_view to compare the text. sizeof counts the closing zero as well.
inline constexpr char kSha1[] = "1.3.14.3.2.26";
inline constexpr char kSha256[] = "2.16.840.1.101.3.4.2.1";
inline constexpr char kSha384[] = "2.16.840.1.101.3.4.2.2";
inline constexpr char kSha512[] = "2.16.840.1.101.3.4.2.3";
inline constexpr char kGostR3411[] = "1.2.643.2.2.9";
// The two STB 1176 hash entries share no arc, so a lookup that should accept both has to list
// both.
inline constexpr char kStb1176Hash[] = "1.2.112.0.2.0.1176.1.11";
inline constexpr char kStb1176HashLegacy[] = "1.3.6.1.4.1.12656.1.10";

// Keys and signatures
inline constexpr char kRsa[] = "1.2.840.113549.1.1.1";
inline constexpr char kMd2WithRsa[] = "1.2.840.113549.1.1.2";
inline constexpr char kMd4WithRsa[] = "1.2.840.113549.1.1.3";
inline constexpr char kMd5WithRsa[] = "1.2.840.113549.1.1.4";
inline constexpr char kSha1WithRsa[] = "1.2.840.113549.1.1.5";
// Match identifiers whole, never by how the text starts: kRsa, ending in "1.1.1", is a textual
// prefix of this one, ending in "1.1.11", and a prefix test would take a signature algorithm for a
// plain key.
inline constexpr char kSha256WithRsa[] = "1.2.840.113549.1.1.11";
inline constexpr char kSha384WithRsa[] = "1.2.840.113549.1.1.12";
inline constexpr char kSha512WithRsa[] = "1.2.840.113549.1.1.13";
inline constexpr char kDsa[] = "1.2.840.10040.4.1";
inline constexpr char kSha1WithDsa[] = "1.2.840.10040.4.3";
inline constexpr char kGostR3410[] = "1.2.643.2.2.19";
// Names the pair of digest and signature, whereas kGostR3410 names the key. The two differ only in
// the last number, 3 against 19, so a swap is easy to overlook.
inline constexpr char kGostR3411WithGostR3410[] = "1.2.643.2.2.3";

// Belarusian (STB) and Ukrainian (DSTU) algorithms, which only tokens offer
inline constexpr char kStb1176Signature[] = "1.2.112.0.2.0.1176.2.11";
inline constexpr char kStb1176PreSignature[] = "1.2.112.0.2.0.1176.2.12";
inline constexpr char kStb1176Key[] = "1.2.112.0.2.0.1176.2.2.1";
inline constexpr char kStb1176PreKey[] = "1.2.112.0.2.0.1176.2.2.2";
inline constexpr char kBeltHash[] = "1.2.112.0.2.0.34.101.31.81";
inline constexpr char kBignWithBelt[] = "1.2.112.0.2.0.34.101.45.12";
inline constexpr char kBignKey[] = "1.2.112.0.2.0.34.101.45.2.1";
inline constexpr char kDstu4145[] = "1.2.804.2.1.1.1.1.2.1";
inline constexpr char kDstuGost3411[] = "1.2.804.2.1.1.1.1.3.1";
// One arc below kDstuGost3411, yet it names a kind of field basis and no digest; another reason to
// compare whole texts.
inline constexpr char kDstuPolynomialBasis[] = "1.2.804.2.1.1.1.1.3.1.1";

// Ciphers
inline constexpr char kGost28147[] = "1.2.643.2.2.21";
inline constexpr char kTripleDesCbc[] = "1.2.840.113549.3.7";
// The AES ciphers differ from the SHA-2 digests in the next to last number: "4.1.2" is this
// cipher, "4.2.1" is kSha256. It is also a textual prefix of kAes192Cbc, "4.1.22".
inline constexpr char kAes128Cbc[] = "2.16.840.1.101.3.4.1.2";
inline constexpr char kAes192Cbc[] = "2.16.840.1.101.3.4.1.22";
inline constexpr char kAes256Cbc[] = "2.16.840.1.101.3.4.1.42";

// Parameter sets of RFC 4357
inline constexpr char kGostHashTestSet[] = "1.2.643.2.2.30.0";
inline constexpr char kGostHashSet[] = "1.2.643.2.2.30.1";
inline constexpr char kGostCipherTestSet[] = "1.2.643.2.2.31.0";
inline constexpr char kGostCipherSetA[] = "1.2.643.2.2.31.1";
inline constexpr char kGostCipherSetB[] = "1.2.643.2.2.31.2";
inline constexpr char kGostCipherSetC[] = "1.2.643.2.2.31.3";
inline constexpr char kGostCipherSetD[] = "1.2.643.2.2.31.4";
inline constexpr char kGostCurveTestSet[] = "1.2.643.2.2.35.0";
inline constexpr char kGostCurveA[] = "1.2.643.2.2.35.1";
inline constexpr char kGostCurveB[] = "1.2.643.2.2.35.2";
inline constexpr char kGostCurveC[] = "1.2.643.2.2.35.3";
// RFC 4357 gives the key exchange sets their own arc, 36 instead of 35, though XchA has the
// numbers of curve A and XchB those of curve C. Equal curves can therefore come with unequal
// identifiers.
inline constexpr char kGostCurveXchA[] = "1.2.643.2.2.36.0";
inline constexpr char kGostCurveXchB[] = "1.2.643.2.2.36.1";

// Content types
inline constexpr char kData[] = "1.2.840.113549.1.7.1";
inline constexpr char kSignedData[] = "1.2.840.113549.1.7.2";
inline constexpr char kEnvelopedData[] = "1.2.840.113549.1.7.3";
inline constexpr char kTstInfo[] = "1.2.840.113549.1.9.16.1.4";
inline constexpr char kRevokeRequest[] = "1.3.6.1.5.5.7.7.17";
inline constexpr char kRevokeResponse[] = "1.3.6.1.5.5.7.7.18";

// Attributes of a signer
inline constexpr char kContentType[] = "1.2.840.113549.1.9.3";
inline constexpr char kMessageDigest[] = "1.2.840.113549.1.9.4";
inline constexpr char kSigningTime[] = "1.2.840.113549.1.9.5";
inline constexpr char kComment[] = "1.2.7.34.6.3.5";
// Signs the signature value of the signer that carries it, not the content, and so belongs among
// the unsigned attributes.
inline constexpr char kCounterSignature[] = "1.2.840.113549.1.9.6";
inline constexpr char kSigningCertificate[] = "1.2.840.113549.1.9.16.2.12";
// The first version is bound to SHA-1; this one can name its digest, so the two values have
// different structures and need separate parsing.
inline constexpr char kSigningCertificateV2[] = "1.2.840.113549.1.9.16.2.47";
inline constexpr char kSignatureTimeStamp[] = "1.2.840.113549.1.9.16.2.14";
inline constexpr char kCertificateRefs[] = "1.2.840.113549.1.9.16.2.21";
inline constexpr char kRevocationRefs[] = "1.2.840.113549.1.9.16.2.22";
// Holds the certificates themselves, where kCertificateRefs holds only their digests and names.
// The same split separates kRevocationValues from kRevocationRefs.
inline constexpr char kCertificateValues[] = "1.2.840.113549.1.9.16.2.23";
inline constexpr char kRevocationValues[] = "1.2.840.113549.1.9.16.2.24";
inline constexpr char kEscTimeStamp[] = "1.2.840.113549.1.9.16.2.25";
inline constexpr char kArchiveTimeStamp[] = "1.2.840.113549.1.9.16.2.48";

// Attributes of a request and of an attribute certificate
inline constexpr char kExtensionRequest[] = "1.2.840.113549.1.9.14";
// Easily confused with kExtensionRequest: both carry the extensions that a certificate request
// asks for, under different arcs.
inline constexpr char kRequestExtensions[] = "1.3.6.1.4.1.311.2.1.14";
inline constexpr char kRole[] = "2.5.4.72";

// Attributes of a name
inline constexpr char kCommonName[] = "2.5.4.3";
inline constexpr char kSurname[] = "2.5.4.4";
// A part of a name, unrelated to the serial number that an issuer gives a certificate.
inline constexpr char kSerialNumber[] = "2.5.4.5";
inline constexpr char kCountry[] = "2.5.4.6";
inline constexpr char kLocality[] = "2.5.4.7";
inline constexpr char kState[] = "2.5.4.8";
inline constexpr char kStreet[] = "2.5.4.9";
inline constexpr char kOrganization[] = "2.5.4.10";
inline constexpr char kOrganizationalUnit[] = "2.5.4.11";
inline constexpr char kTitle[] = "2.5.4.12";
inline constexpr char kUserPassword[] = "2.5.4.35";
inline constexpr char kGivenName[] = "2.5.4.42";
inline constexpr char kInitials[] = "2.5.4.43";
// Holds one label of a domain: example.com takes two such attributes, "example" and "com".
inline constexpr char kDomainComponent[] = "0.9.2342.19200300.100.1.25";
inline constexpr char kEmailAddress[] = "1.2.840.113549.1.9.1";
inline constexpr char kUnstructuredName[] = "1.2.840.113549.1.9.2";
inline constexpr char kUnstructuredAddress[] = "1.2.840.113549.1.9.8";
inline constexpr char kInn[] = "1.2.643.3.131.1.1";
inline constexpr char kOgrn[] = "1.2.643.100.1";
inline constexpr char kSnils[] = "1.2.643.100.3";

// Extensions
inline constexpr char kSubjectKeyIdentifier[] = "2.5.29.14";
inline constexpr char kKeyUsage[] = "2.5.29.15";
inline constexpr char kSubjectAltName[] = "2.5.29.17";
inline constexpr char kIssuerAltName[] = "2.5.29.18";
inline constexpr char kBasicConstraints[] = "2.5.29.19";
inline constexpr char kCrlNumber[] = "2.5.29.20";
inline constexpr char kCrlReason[] = "2.5.29.21";
inline constexpr char kHoldInstruction[] = "2.5.29.23";
inline constexpr char kInvalidityDate[] = "2.5.29.24";
// Marks a CRL that lists only changes since a base CRL. Reading one as complete would make
// certificates revoked earlier look valid.
inline constexpr char kDeltaCrlIndicator[] = "2.5.29.27";
inline constexpr char kIssuingDistributionPoint[] = "2.5.29.28";
// Belongs to a CRL entry, not to a certificate. In an indirect CRL it also holds for the entries
// after it, until another one names a new issuer, so entries must be read in order.
inline constexpr char kCertificateIssuer[] = "2.5.29.29";
inline constexpr char kNameConstraints[] = "2.5.29.30";
inline constexpr char kCrlDistributionPoints[] = "2.5.29.31";
inline constexpr char kCertificatePolicies[] = "2.5.29.32";
inline constexpr char kPolicyMappings[] = "2.5.29.33";
inline constexpr char kAuthorityKeyIdentifier[] = "2.5.29.35";
inline constexpr char kPolicyConstraints[] = "2.5.29.36";
inline constexpr char kExtKeyUsage[] = "2.5.29.37";
inline constexpr char kFreshestCrl[] = "2.5.29.46";
inline constexpr char kSoaIdentifier[] = "2.5.29.50";
inline constexpr char kInhibitAnyPolicy[] = "2.5.29.54";
inline constexpr char kAuthorityInfoAccess[] = "1.3.6.1.5.5.7.1.1";
inline constexpr char kSubjectSignTool[] = "1.2.643.100.111";
inline constexpr char kIssuerSignTool[] = "1.2.643.100.112";

// Policies and their qualifiers
inline constexpr char kAnyPolicy[] = "2.5.29.32.0";
inline constexpr char kSignToolClassKc1[] = "1.2.643.100.113.1";
inline constexpr char kCpsQualifier[] = "1.3.6.1.5.5.7.2.1";
inline constexpr char kUserNoticeQualifier[] = "1.3.6.1.5.5.7.2.2";

// Key purposes
inline constexpr char kAnyKeyPurpose[] = "2.5.29.37.0";
inline constexpr char kClientAuth[] = "1.3.6.1.5.5.7.3.2";
inline constexpr char kEmailProtection[] = "1.3.6.1.5.5.7.3.4";
inline constexpr char kTimeStamping[] = "1.3.6.1.5.5.7.3.8";
inline constexpr char kOcspSigning[] = "1.3.6.1.5.5.7.3.9";

// Access methods and OCSP
inline constexpr char kOcspAccess[] = "1.3.6.1.5.5.7.48.1";
inline constexpr char kCaIssuersAccess[] = "1.3.6.1.5.5.7.48.2";
// The type of a response, below the access method kOcspAccess that tells where to ask.
inline constexpr char kOcspBasicResponse[] = "1.3.6.1.5.5.7.48.1.1";
// An extension of a responder's certificate: its presence alone tells clients not to check that
// certificate for revocation.
inline constexpr char kOcspNoCheck[] = "1.3.6.1.5.5.7.48.1.5";

// Types of the other names in a DVCS request, beside kCommonName and kUserPassword
inline constexpr char kDvcsAuthorityList[] = "2.5.4.46";
// This number and its neighbours lie in the 2.5.4 arc of name attributes, so they carry the DVCS
// meaning only inside such a request; do not add them to a table for names.
inline constexpr char kDvcsHashAlgorithm[] = "2.5.4.47";
inline constexpr char kDvcsByHash[] = "2.5.4.48";
inline constexpr char kDvcsDataLocation[] = "2.5.4.49";
inline constexpr char kDvcsTransactionId[] = "1.2.643.2.21.1.1.2.1.3.2";

}  // namespace oid

// The checks that tie a SignerInfo to its content and its certificate. None says that the certificate is to
// be trusted.
#pragma once

#include <string>
#include <string_view>

#include "certdata/ParsedCert.h"
#include "validation/path/MessageCerts.h"

/// The certificate that `signer` names, from the message or else from the store; or null.
CertPtr FindSignerCert(MessageCerts& message, const SignerInfo& signer);

/// Whether the key of `cert` signed content with this digest, made with the signer's digestAlgorithm
/// (RFC 5652 5.6). Signed attributes must hold exactly one messageDigest value, equal to `contentDigest`.
/// Raises when the check cannot be carried out, after Error::HashFailed if that is the reason.
bool CheckSignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest);

/// The same, but false instead of raising.
bool VerifySignerInfo(const ParsedCert& cert, const SignerInfo& signer, ByteView contentDigest);

/// Why no signature of `signer` could pass with the key of `cert` however it was made:
/// Error::NoSupportedDigest for a digest that the back end lacks, Error::NoSuitableAlgorithm for a signature
/// algorithm or a key that it does not check; otherwise Error::None. Leaves the error record alone.
Error UncheckableSignature(const ParsedCert& cert, const SignerInfo& signer);

/// Whether the signed attributes hold exactly one contentType value, and it is `type`.
bool SignsContentType(const SignerInfo& signer, std::string_view type);

/// RFC 5652 11.1: eContentType itself is not signed, so it must repeat a signer's contentType attribute. Two
/// mismatches are let through, both with id-data, which claims nothing about the content:
/// - a message of that type, as stored messages were re-framed with it whatever their own;
/// - a signer of that type beside one who agrees with the message, as SignHash cannot know the type.
///
/// Anyone can add a signer, so whoever acts on the type asks SignsContentType instead.
class ContentTypeCheck {
 public:
  explicit ContentTypeCheck(const SignedData& message);

  bool Admits(const SignerInfo& signer) const;

 private:
  std::string type_;
  bool someSignerAgrees_;
};

/// Whether the first identifier of the ESS signing-certificate attribute names `cert`: by its hash, and by
/// its issuer and serial number when it has them. `v2` decides unless it is null or names SHA-1; then `v1`
/// does. Records Error::HashFailed when that is the reason. Ask UncheckableCertRefs first: false says
/// nothing about another certificate when the hash is one that the back end lacks.
bool CheckSignerCertByCertRefs(const ParsedCert& cert, const SigningCertificateV2* v2,
                               const SigningCertificate* v1);

/// Error::NoSuitableAlgorithm when the identifier that decides is in a hash that the thread's back end lacks,
/// so that CheckSignerCertByCertRefs cannot tell which certificate it names; otherwise Error::None. Leaves
/// the error record alone.
Error UncheckableCertRefs(const SigningCertificateV2* v2, const SigningCertificate* v1);

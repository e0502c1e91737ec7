// The certificate of the issuing authority.
#pragma once

#include "certdata/Der.h"
#include "certdata/extensions/AuthKeyIdCodec.h"

// Decodes an issuer's certificate and appends the authority key identifier derived from it to an
// extension list, each step failing under its own error code.
inline AsnObject<Certificate> DecodeIssuer(const CertBlob& issuer) {
  return DecodeOrFail<Certificate>({issuer.certDer, issuer.certLen}, Error::BadCertificateData);
}

inline void AppendAuthKeyId(Extensions& extensions, const Certificate& issuer) {
  AppendItem(extensions,
             FailingWith(Error::AuthorityKeyIdBuildFailed, [&] { return FormateAuthKeyId(issuer); }));
}

// Signed messages made by OpenSSL.
#pragma once

#include "tests/support/Files.h"
#include "tests/support/Pki.h"

/// `options` are further arguments of `openssl cms -sign`.
inline Bytes PeerSigned(const TestCert& signer, const Bytes& content, Arg options) {
  return OpenSsl({"cms -sign -binary -outform DER -in", content, "-signer", signer.certFile, "-inkey",
                  signer.keyFile, std::move(options)});
}

// OpenSSL's OCSP and time-stamp responders, to be called directly or put behind an HttpServer:
// `server.Handle("/tsp", Answering(PeerTsa{tsa}))`.
#pragma once

#include "tests/support/HttpServer.h"
#include "tests/support/Pki.h"

/// Answers "unknown" for every serial number that neither list has.
struct PeerOcsp {
  Bytes operator()(ByteView request) const;

  TestCert issuer;
  TestCert responder;
  std::vector<std::string> good;
  std::vector<Revocation> revoked;
  /// Further arguments of `openssl ocsp`, such as "-resp_key_id" or "-nmin 5".
  Command options;
};

struct PeerTsa {
  Bytes operator()(ByteView request) const;

  TestCert tsa;
  /// Put into the token beside the authority's own certificate.
  std::vector<TestCert> chain;
  /// Further lines of its configuration, such as "ess_cert_id_alg=sha256\n".
  std::string settings;
};

/// A handler that answers a request's body with what `service` makes of it.
HttpServer::Handler Answering(std::function<Bytes(ByteView)> service);

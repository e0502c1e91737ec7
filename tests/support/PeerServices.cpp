/*
 * Each call runs `openssl` once and turns the bytes of a request into those of a response.
 * Answering wraps such a service as a handler for HttpServer.
 */
#include "tests/support/PeerServices.h"

#include "tests/support/Files.h"

namespace {

std::string DigestOf(const TestCert& signer) {
  return signer.key == KeyKind::Rsa ? "sha256" : "md_gost94";
}

}  // namespace

Bytes PeerOcsp::operator()(ByteView request) const {
  // The database is written anew for each call, so the answer follows the lists as they are at
  // that moment.
  Command command{"ocsp -respout - -index",
                  DatabaseFile(good, revoked),
                  "-CA",
                  issuer.certFile,
                  "-rsigner",
                  responder.certFile,
                  "-rkey",
                  responder.keyFile,
                  "-rmd",
                  DigestOf(responder),
                  "-reqin",
                  request};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("-noverify");
  return OpenSsl(command);
}

Bytes PeerTsa::operator()(ByteView request) const {
  // The serial file doesn't exist yet, so openssl starts its numbering afresh in every call.
  // `settings` comes last and thus falls into section [this], where a repeated key overrides the
  // one above.
  const std::string configuration =
      "[tsa]\ndefault_tsa=this\n[this]\ndefault_policy=1.2.3.4.1\naccuracy=secs:1\n"
      "digests=md_gost94,sha1,sha256,sha384,sha512\nsigner_digest=" +
      DigestOf(tsa) + "\nserial=" + ScratchPath() + "\n" + settings;
  Command command{"ts -reply -config", AsBytes(configuration), "-signer", tsa.certFile, "-inkey",
                  tsa.keyFile,         "-queryfile",           request};
  if (!chain.empty()) command.insert(command.end(), {"-chain", BundleFile(chain)});
  return OpenSsl(command);
}

HttpServer::Handler Answering(std::function<Bytes(ByteView)> service) {
  // If the service raises, no response is sent and HttpServer reports a test failure.
  return [service = std::move(service)](const HttpRequest& request) {
    return HttpResponse{service(request.body)};
  };
}

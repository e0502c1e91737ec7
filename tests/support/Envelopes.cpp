/*
 * Puts envelopes through the C interface in single calls and through `openssl cms`, so that a test
 * can let either side read what the other wrote.
 */
#include "tests/support/Envelopes.h"

void AddReceivers(const std::vector<TestCert>& receivers) {
  for (const TestCert& receiver : receivers) {
    MustSucceed(AddReceiverCert(receiver.der.data(), receiver.der.size()));
  }
}

Bytes DecodedCert() {
  OutBuffer cert;
  GetDecodedCert(&cert.data, &cert.size);
  return cert.bytes();
}

Decrypted DecryptWhole(ByteView envelope) {
  OutBuffer content, cert;
  DecryptData(envelope.data(), envelope.size(), &content.data, &content.size, &cert.data, &cert.size);
  // The call's result is dropped, so a caller judges the outcome by the buffers and by these
  // errors, taken after the call.
  return {content.bytes(), cert.bytes(), TakeErrors()};
}

Bytes PeerEncrypt(ByteView content, const std::vector<TestCert>& receivers, const char* options) {
  // `receivers` must not be empty, as its front is read. Any first key but RSA selects -gost89,
  // whatever keys follow.
  Command command{"cms -encrypt -binary -outform DER", options,
                  receivers.front().key == KeyKind::Rsa ? "-aes256" : "-gost89", "-in", content};
  // Recipients are positional arguments of `openssl cms`, so they follow all options.
  for (const TestCert& receiver : receivers) command.push_back(receiver.certFile);
  return OpenSsl(command);
}

Bytes PeerDecrypt(ByteView envelope, const TestCert& receiver) {
  return OpenSsl({"cms -decrypt -binary -inform DER -in", envelope, "-recip", receiver.certFile, "-inkey",
                  receiver.keyFile});
}

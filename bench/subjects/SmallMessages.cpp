// Attached messages of 1 KiB, against libcrypto.
#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Files.h"
#include "tests/support/Peers.h"
#include "tests/support/Signing.h"
#include "tests/support/token/SoftHsm.h"

namespace {

constexpr uint64_t kEnduranceCalls = 100'000;

// Runs the peer as its own process, so that its libcrypto and configuration stay apart from this
// one's. The arguments follow the order that the peer reads: operation, seconds, content,
// certificate, key, root.
double PeerCallsPerSecond(const char* operation, const Parties& parties, Scale scale) {
  const ProcessResult result =
      RunProcess({std::string(PEER_PROGRAM), operation, std::to_string(SamplingSeconds(scale)),
                  SmallContent(), parties.peer.certFile, parties.peer.keyFile, parties.root.certFile},
                 {.environment = {"OPENSSL_CONF=" + SourcePath("tests/support/openssl.cnf").string()}});
  Check(result.ok(), result.errors.c_str());
  // The peer prints one number and a line end, at which the parsing stops.
  return std::stod(result.output);
}

template <KeyKind kind>
Reading Signing(Scale scale) {
  const Parties parties(kind);
  // The context has to live through all the calls, since they are meant to sign with it cached.
  const CachedContext context(parties.us);
  Bytes message;
  const double ours = CallsPerSecond(scale, [&] { message = Sign(parties.us, SmallContent()); });
  // Verifying the last message outside the timing shows that the measured calls gave a valid
  // signature.
  MustVerify(message);
  return {ours, PeerCallsPerSecond("sign", parties, scale)};
}

template <KeyKind kind>
Reading Verification(Scale scale) {
  const Parties parties(kind);
  const Bytes message = Sign(parties.us, SmallContent());
  // Each side verifies a message that it signed itself: the peer makes its own before its clock
  // starts.
  return {CallsPerSecond(scale, [&] { MustVerify(message); }), PeerCallsPerSecond("verify", parties, scale)};
}

/// Each call logs in, signs on the token, logs out and checks the signature with the certificate's key.
Reading TokenSigning(Scale scale) {
  // The token is opened before the signer that uses its PIN is made, and being declared first, it
  // is destroyed last.
  const SoftHsm hsm;
  hsm.Open();
  // The default mechanism tables give RSA only SHA-1.
  const TestCert root = TestCert::Root({.key = kRsa, .digest = "sha1"});
  const Signer signer(root, {.pin = hsm.pin, .cert = {.digest = "sha1"}, .keyBits = 2048});
  Bytes message;
  const double ours = CallsPerSecond(scale, [&] { message = Sign(signer, SmallContent()); });
  pkcs11CloseSession();
  // The command prints the content it has verified, so equality shows both an accepted signature
  // and unchanged content.
  Check(OpenSsl({"cms -verify -binary -inform DER -in", message, "-CAfile", root.certFile}) ==
            ToBytes(SmallContent()),
        "OpenSSL refuses the token's signature");
  return {ours};
}

// Looks for memory that builds up over many calls, by comparing the process's resident size early
// and late in one run.
Reading Endurance(Scale scale) {
  const Parties parties(kGost);
  const CachedContext context(parties.us);
  const auto mebibytesAfter = [&](uint64_t calls) {
    for (; calls > 0; --calls) MustVerify(Sign(parties.us, SmallContent()));
    return static_cast<double>(ResidentMemory()) / kMiB;
  };
  const uint64_t calls = scale.Of(kEnduranceCalls);
  // Must run before the second measurement, although it is returned as the baseline. At full scale
  // it covers 10,000 calls and the next line adds 90,000, which makes 100,000 in all. The row
  // allows a ratio of 1.02, so 100 MiB may grow to 102 MiB.
  const double early = mebibytesAfter(calls / 10);
  return {mebibytesAfter(calls - calls / 10), early};
}

}  // namespace

Rows SmallMessageRows() {
  return {
      {"1 KiB: GOST signing", "/s", "`CMS_sign`", {.atLeast = 0.7}, Signing<kGost>},
      {"1 KiB: RSA-2048 signing", "/s", "`CMS_sign`", {.atLeast = 0.7}, Signing<kRsa>},
      {"1 KiB: RSA-2048 signing on SoftHSM", "/s", "", {}, TokenSigning},
      {"1 KiB: GOST verification", "/s", "`CMS_verify`", {.atLeast = 0.8}, Verification<kGost>},
      {"1 KiB: RSA-2048 verification", "/s", "`CMS_verify`", {.atLeast = 0.6}, Verification<kRsa>},
      {"1 KiB: memory after 100,000 sign-and-verify calls",
       "MiB",
       "after 10,000",
       {.atMost = 1.02},
       Endurance},
  };
}

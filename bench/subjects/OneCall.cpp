// Whole messages in one call: what a larger input costs for each of its parts.
#include <malloc.h>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Signing.h"

namespace {

constexpr uint64_t kLargeInput = 128 * kMiB;

void SignAndVerify(const Parties& parties, ByteView content) {
  MustVerify(Sign(parties.us, content));
}

// The receiver has to be added before the call that encrypts. Comparing the content makes a wrong
// round trip raise instead of counting as a fast one.
void EncryptAndDecrypt(const Parties& parties, ByteView content) {
  OutBuffer envelope, decrypted, cert;
  MustSucceed(AddReceiverCert(parties.us.der.data(), parties.us.der.size()));
  MustSucceed(EncryptData(content.data(), content.size(), &envelope.data, &envelope.size));
  MustSucceed(
      DecryptData(envelope.data, envelope.size, &decrypted.data, &decrypted.size, &cert.data, &cert.size));
  Check(SameBytes({decrypted.data, decrypted.size}, content), "the content differs");
}

/// With RSA, whose fast hash and cipher hide the least.
template <void (*roundTrip)(const Parties&, ByteView)>
Reading Growth(Scale scale) {
  const Parties parties(kRsa);
  ReuseFreedMemory();
  const auto millisecondsPerMiB = [&](uint64_t size) {
    const Bytes content(size, 'z');
    // One round trip goes untimed, so the costs of first use stay out of the figure.
    roundTrip(parties, content);
    // Turns a rate into a cost: 250 MiB/s becomes 4 ms/MiB.
    return 1e3 / MebibytesPerSecond(size, BestSecondsOf(scale, [&] { roundTrip(parties, content); }));
  };
  const uint64_t size = scale.Of(kLargeInput);
  // At full scale this compares 128 MiB with 16 MiB. Work that grows in step with the input gives
  // a ratio near 1, and quadratic work one near 8; the rows allow 2.
  return {millisecondsPerMiB(size), millisecondsPerMiB(size / 8)};
}

// The same signer is named `count` times. "-nocerts" with "-certfile" puts its certificate in
// once, so further signers add only their own signature records.
Bytes PeerMessageWithSigners(const TestCert& signer, int count) {
  Command command{"cms -sign -binary -nodetach -outform DER -nocerts -certfile", signer.certFile, "-in",
                  SmallContent()};
  for (; count > 0; --count)
    command.insert(command.end(), {"-signer", signer.certFile, "-inkey", signer.keyFile});
  return OpenSsl(command);
}

/// If each result had its own copy of the message, its cost would grow with the number of signers.
Reading HeapOfResults(Scale) {
  const Parties parties(kGost);
  const auto bytesPerResult = [&](int signers) {
    const Bytes message = PeerMessageWithSigners(parties.peer, signers);
    // A first verification lets allocations that are made once happen before the heap is measured.
    MustVerify(message);
    const size_t before = mallinfo2().uordblks;
    uint32_t count = 0;
    MustSucceed(VerifySignData(message.data(), message.size(), false, nullptr, 0, &count));
    // Must be read while the results are still held: after `ConcludeVerification` the difference
    // would no longer show them.
    const auto held = static_cast<double>(mallinfo2().uordblks - before);
    ConcludeVerification(count);
    return held / count;
  };
  return {bytesPerResult(128), bytesPerResult(16)};
}

}  // namespace

Rows OneCallRows() {
  const Target linear{.atMost = 2};
  return {
      {"One call: signing and verifying 128 MiB", "ms/MiB", "16 MiB", linear, Growth<SignAndVerify>},
      {"One call: encrypting and decrypting 128 MiB", "ms/MiB", "16 MiB", linear, Growth<EncryptAndDecrypt>},
      {"One call: heap for the results of 128 signers", "bytes/signer", "16 signers", linear, HeapOfResults},
  };
}

// The streamed families that have a target for memory only. RSA keys keep these rows short.
#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/harness/Streams.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Signing.h"

namespace {

// This is 5,368,709,120 bytes, more than 32 bits can count, so the sizes and totals that carry it
// must stay uint64_t.
constexpr uint64_t kHugeSize = 5120 * kMiB;

/// An attached message, and a second signer for it.
struct SignedDocument : Parties {
  explicit SignedDocument(Scale scale) : Parties(kRsa), size(scale.Of(kDocumentSize)) {}

  // Only what `work` does is timed. Checks belong after this call, or they would lower the figure.
  Reading Throughput(const Work& work) const { return {MebibytesPerSecond(size, SecondsOf(work))}; }

  void CheckVerifies(const ScratchName& attached) const {
    const ScratchName extracted;
    VerifyAttachedFile(attached, extracted);
    CheckHoldsSample(extracted, size);
  }

  // Members are initialised in the order of declaration: `message` reads `size`, so `size` must
  // stay above it. The signers of the base class exist before either.
  const uint64_t size;
  const ScratchName message = SignedSample(us, size);
  const Signer second{root};
  const ScratchName content;
  const ScratchName output;
};

// Feeds the attached message through a signing operation opened with `flags`, and lets `finish`
// fetch the new signature. The result is detached: the content goes to `document.content`, so
// verification needs both files. Writing and verifying come after the timing.
Reading AddingSigner(Scale scale, uint32_t flags, const std::function<int(OutBuffer&)>& finish) {
  const SignedDocument document(scale);
  OutBuffer signature;
  const Reading reading = document.Throughput([&] {
    StartSigning(document.second, flags, document.content.wide.c_str());
    FeedFile(document.message, CryptMessageUpdate);
    MustSucceed(finish(signature));
  });
  WriteFile(document.output.path, signature.bytes());
  VerifyDetachedFile(document.output, document.content);
  return reading;
}

Reading CoSigning(Scale scale) {
  return AddingSigner(scale, ZORV_SIGN_CO_SIGN, [](OutBuffer& out) {
    uint32_t index = 0;
    return AddSigned(&out.data, &out.size, &index);
  });
}

Reading CounterSigning(Scale scale) {
  return AddingSigner(scale, ZORV_SIGN_COUNTER_SIGN,
                      [](OutBuffer& out) { return CounterSigned(0, false, nullptr, &out.data, &out.size); });
}

// The signature is made in three steps: the first call gives a digest, the second signer signs it,
// and the last call joins the signature to the message. The last call is not given the message
// again, so it depends on what the first one left behind and must follow it.
Reading CoSigningByHash(Scale scale) {
  const SignedDocument document(scale);
  const Reading reading = document.Throughput([&] {
    const Bytes& cert = document.second.der;
    OutBuffer digest;
    MustSucceed(InitAddSignByHash(document.message.wide.c_str(), false, document.content.wide.c_str(),
                                  cert.data(), cert.size(), &digest.data, &digest.size));
    const Bytes signature = SignDigest(document.second, digest.bytes());
    MustSucceed(
        AddSignByHashJoinComponents(signature.data(), signature.size(), document.output.wide.c_str()));
  });
  document.CheckVerifies(document.output);
  return reading;
}

Reading Attaching(Scale scale) {
  const SignedDocument document(scale);
  // The detached signature is made and read into memory before the clock starts, so only the
  // joining is measured.
  const Bytes signature = ReadFile(SignedSample(document.us, document.size, ZORV_SIGN_DETACHED).path);
  const Reading reading =
      document.Throughput([&] { AttachSample(signature, document.size, document.output); });
  document.CheckVerifies(document.output);
  return reading;
}

Reading Extracting(Scale scale) {
  const SignedDocument document(scale);
  const Reading reading = document.Throughput([&] {
    MustSucceed(GetDataFromSignFile(document.message.wide.c_str(), document.content.wide.c_str()));
  });
  CheckHoldsSample(document.content, document.size);
  return reading;
}

/// Each piece of the message goes straight from the signer to the verifier, so it needs no room on the disk.
Reading HugeSignature(Scale scale) {
  const Parties parties(kRsa);
  const uint64_t size = scale.Of(kHugeSize);
  ReuseFreedMemory();
  uint64_t returned = 0;
  // Has the shape of an update function, so that FeedSample can drive it. A signing failure stops
  // at once, while the verifier's result goes back to FeedSample. Both buffers are local to one
  // call, so no piece is held for the next.
  const auto signAndVerify = [&](const uint8_t* data, uint32_t length, bool last) {
    OutBuffer piece, content;
    MustSucceed(CryptMessageUpdateReturnData(data, length, last, &piece.data, &piece.size));
    // `last` is passed on unchanged: the signer's final piece is also the end of the verifier's
    // input.
    const int result =
        CryptMsgVerifyUpdateReturnData(piece.data, piece.size, last, &content.data, &content.size);
    returned += content.size;
    return result;
  };
  const double seconds = SecondsOf([&] {
    // Signing and verifying are open at the same time on this thread. Both must be started before
    // the first piece is fed, and verification can finish only after the last.
    StartSigning(parties.us, 0);
    MustSucceed(InitVerifyEds(true, nullptr, false));
    FeedSample(size, signAndVerify);
    FinishVerification();
  });
  // Only the amount is compared, because the content is dropped piece by piece.
  Check(returned == size, "the content has the wrong size");
  return {MebibytesPerSecond(size, seconds)};
}

}  // namespace

Rows StreamedMemoryRows() {
  const Target streamed{.streamed = true};
  return {
      {"256 MiB: co-signing", "MiB/s", "", streamed, CoSigning},
      {"256 MiB: counter-signing", "MiB/s", "", streamed, CounterSigning},
      {"256 MiB: co-signing by hash", "MiB/s", "", streamed, CoSigningByHash},
      {"256 MiB: attaching content", "MiB/s", "", streamed, Attaching},
      {"256 MiB: extracting content", "MiB/s", "", streamed, Extracting},
      {"5 GiB: an attached signature, made and verified", "MiB/s", "", streamed, HugeSignature},
  };
}

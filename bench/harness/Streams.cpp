/*
 * Streams sample content or files through update calls in pieces of at most 1 MiB, so the feeding
 * side holds one piece at a time. Feed does the cutting for FeedSample and FeedFile; the signing,
 * verifying and attaching functions start a library operation and then run one of these. The last
 * piece carries a flag that marks the end.
 */
#include "bench/harness/Streams.h"

#include <algorithm>
#include <fstream>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "tests/support/Signing.h"

namespace {

/// The sample content repeats this.
ByteView SampleChunk() {
  static const Bytes kChunk = SampleBytes(kMiB);
  return kChunk;
}

/// Cuts `size` bytes into chunks; `next` gives the bytes of one.
void Feed(uint64_t size, const std::function<const uint8_t*(uint32_t)>& next, const Update& update) {
  // A size of 0 makes no call, so the update never sees the last flag.
  while (size > 0) {
    const auto length = static_cast<uint32_t>(std::min(size, kMiB));
    // Reduced before the call, so that 0 marks the last piece: 2.5 MiB goes out as 1, 1 and 0.5
    // MiB, with the flag on the third.
    size -= length;
    MustSucceed(update(next(length), length, size == 0));
  }
}

}  // namespace

void FeedSample(uint64_t size, const Update& update) {
  const auto repeat = [](uint32_t) { return SampleChunk().data(); };
  Feed(size, repeat, update);
}

void FeedFile(const ScratchName& file, const Update& update) {
  std::ifstream input(file.path, std::ios::binary);
  Bytes chunk(kMiB);
  const auto read = [&](uint32_t length) {
    // Reading exactly the bytes that are left does not set the end-of-file bit, so good() holds
    // for the last piece too.
    Check(input.read(reinterpret_cast<char*>(chunk.data()), length).good(), "cannot read a file");
    return chunk.data();
  };
  Feed(std::filesystem::file_size(file.path), read, update);
}

ScratchName SampleFile(uint64_t size) {
  ScratchName file;
  std::ofstream output(file.path, std::ios::binary);
  FeedSample(size, [&](const uint8_t* data, uint32_t length, bool) {
    // The flush makes a failed write show in this call's result.
    return (output << AsText({data, length}) << std::flush).good();
  });
  return file;
}

void CheckHoldsSample(const ScratchName& file, uint64_t size) {
  Check(std::filesystem::file_size(file.path) == size, "the content has the wrong size");
  FeedFile(file, [](const uint8_t* data, uint32_t length, bool) {
    // FeedFile cuts at the same bounds as FeedSample, so each piece begins where the sample chunk
    // begins.
    Check(SameBytes({data, length}, SampleChunk().first(length)), "the content differs");
    return 1;
  });
}

ScratchName SignedSample(const Signer& signer, uint64_t size, uint32_t flags) {
  ScratchName message;
  StartSigning(signer, flags, message.wide.c_str());
  FeedSample(size, CryptMessageUpdate);
  return message;
}

void VerifyAttachedFile(const ScratchName& message, const ScratchName& content) {
  MustSucceed(InitVerifyEds(true, content.wide.c_str(), false));
  FeedFile(message, CryptMsgVerifyUpdate);
  FinishVerification();
}

void VerifyDetachedFile(const ScratchName& signature, const ScratchName& content) {
  MustSucceed(InitVerifyEds(false, nullptr, true));
  // The signature goes first and ends with its own last flag; the content follows with another.
  FeedFile(signature, CryptMsgVerifyUpdate);
  FeedFile(content, CryptMsgVerifyUpdate);
  FinishVerification();
}

void FinishVerification() {
  uint32_t count = 0;
  MustSucceed(VerifyEdsSignature(&count));
  ConcludeVerification(count);
}

void AttachSample(ByteView signature, uint64_t size, const ScratchName& output) {
  MustSucceed(InitMsgConvertContext(output.wide.c_str(), signature.data(), signature.size()));
  FeedSample(size, MsgConvertUpdate);
  MustSucceed(MsgConvertFinish());
}

/*
 * Verifies signed messages in one call, in chunks, or with a file named to the library, and
 * gathers everything into a Verification. The streamed forms first initialise the library's
 * verification state, then feed the message and any detached content, and then ask for the
 * verdict. All three end in Collect, which reads the results out of that state, so nothing else
 * may verify in between.
 */
#include "tests/support/Verification.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/Chunks.h"
#include "tests/support/Files.h"

namespace {

constexpr size_t kFileChunkSize = 10240;

Bytes TakeBuffer(uint8_t* data, uint32_t size) {
  Bytes bytes(data, data + size);
  FreePtrMemory(data);
  return bytes;
}

// The codes are taken first, because ResultAt takes codes as well and would otherwise mix the two.
// After a failure, results and content stay empty.
Verification Collect(bool completed, uint32_t count) {
  Verification outcome;
  outcome.completed = completed;
  outcome.codes = TakeErrors();
  if (!completed) return outcome;
  for (uint32_t n = 0; n < count; ++n) outcome.results.push_back(ResultAt(n));
  OutBuffer content;
  GetDataFromEds(&content.data, &content.size);
  outcome.content = content.bytes();
  return outcome;
}

// Stops at the first chunk that is refused.
bool Feed(ByteView data, size_t chunkSize) {
  const std::vector<ByteView> chunks = Chunks(data, {chunkSize});
  return std::ranges::all_of(chunks, [&](const ByteView& chunk) {
    // The last chunk is recognised by its address, so the lambda must take its argument by
    // reference.
    return CryptMsgVerifyUpdate(chunk.data(), chunk.size(), &chunk == &chunks.back()) == 1;
  });
}

Verification FeedAndCollect(size_t chunkSize, ByteView message, std::optional<ByteView> content) {
  uint32_t count = 0;
  // Each step runs only if those before it succeeded; otherwise `count` stays 0.
  const bool completed =
      Feed(message, chunkSize) && (!content || Feed(*content, chunkSize)) && VerifyEdsSignature(&count) == 1;
  return Collect(completed, count);
}

}  // namespace

bool Verification::AllValid() const {
  // all_of is true for an empty range, so a message without results has to be ruled out
  // separately.
  return !results.empty() && std::ranges::all_of(results, &SignerResult::valid);
}

bool Verification::AllSignaturesValid() const {
  return !results.empty() && std::ranges::all_of(results, &SignerResult::signatureValid);
}

bool Verification::AnySignerValid() const {
  return std::ranges::any_of(results, [](const SignerResult& r) { return !r.isCounterSign && r.valid(); });
}

const SignerResult& Verification::Signer(uint32_t index) const {
  for (const SignerResult& result : results) {
    // A counter-signature's index is that of the signer it belongs to, so the index alone would
    // not tell them apart.
    if (!result.isCounterSign && result.index == index) return result;
  }
  throw std::runtime_error("no such signer: " + testing::PrintToString(*this));
}

std::ostream& operator<<(std::ostream& stream, const Verification& outcome) {
  stream << (outcome.completed ? "completed " : "failed ") << testing::PrintToString(outcome.codes);
  for (const SignerResult& result : outcome.results) {
    stream << (result.isCounterSign ? "; counter-signer of " : "; signer ") << result.index << ": signature "
           << result.signatureValid << ", certificate " << result.certificateValid << " "
           << testing::PrintToString(result.codes);
  }
  return stream;
}

Verification Verify(ByteView message, std::optional<ByteView> content) {
  // Whether the signature is detached is told by content.has_value() below, not by the size: an
  // empty content is still a content.
  const ByteView data = content && !content->empty() ? *content : AsBytes("");
  uint32_t count = 0;
  const int result =
      VerifySignData(message.data(), message.size(), content.has_value(), data.data(), data.size(), &count);
  return Collect(result == 1, count);
}

Verification VerifyStreamed(size_t chunkSize, ByteView message, std::optional<ByteView> content) {
  MustSucceed(InitVerifyEds(true, nullptr, content.has_value()));
  return FeedAndCollect(chunkSize, message, content);
}

Verification VerifyFromFiles(ByteView message, std::optional<ByteView> content) {
  MustSucceed(InitVerifyEds(true, nullptr, content.has_value()));
  // Must follow the initialisation. The file holds the detached content, or else the message
  // itself, and the flag tells which; the same bytes are still fed in chunks afterwards.
  SetFileNameForATSVerify(Wide(ScratchFile(content.value_or(message))).c_str(), content.has_value());
  return FeedAndCollect(kFileChunkSize, message, content);
}

SignerResult ResultAt(uint32_t n) {
  SignInfo info = {};
  SignerResult result;
  GetVerifyEdsResultAndDeathTime(n, &info, &result.deathTime);
  // Taken at once, so that the codes belong to this result and not to the next one.
  result.codes = TakeErrors();
  result.index = info.index;
  result.isCounterSign = info.isCounterSign;
  result.signatureValid = info.signatureValid;
  result.certificateValid = info.certificateValid;
  result.isAdvanced = info.isAdvanced;
  result.timeFromTimeStamp = info.timeFromTimeStamp;
  result.time = info.time;
  // The comment may be null, which leaves the string empty.
  if (info.comment) result.comment = info.comment;
  FreePtrMemory(info.comment);
  // TakeBuffer copies and then frees, so `info` must not be used for these buffers afterwards.
  result.cert = TakeBuffer(info.signerCert, info.signerCertLen);
  result.signatureValue = TakeBuffer(info.signatureValue, info.signatureValueLen);
  return result;
}

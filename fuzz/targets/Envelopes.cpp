// Envelopes, opened by the provider and by a token.
#include "tests/support/Envelopes.h"

#include "fuzz/harness/TokenSession.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"

namespace {

// Encrypts kDocument for certificates of the cast and tests how envelopes are opened. RunEnvelope
// decrypts an input whole and in chunks and expects the same content from both; RunTokenEnvelope
// decrypts in chunks only, with a PIN and an open TokenSession. Chunked decryption goes through
// one file of a fixed name, which is why it is removed before each attempt.
constexpr char kContentFile[] = "decrypted.bin";
constexpr wchar_t kWideContentFile[] = L"decrypted.bin";

Bytes OwnEnvelope(const std::vector<TestCert>& receivers) {
  // EncryptData takes no receivers: they have to be added before it is called.
  AddReceivers(receivers);
  return OutputOf(EncryptData, kDocument.data(), kDocument.size());
}

/// Empty when it fails.
Bytes DecryptInChunks(ByteView envelope, const wchar_t* pin) {
  // A file left by an earlier input would be taken for the result of this one, or set off the
  // check below.
  std::filesystem::remove(kContentFile);
  MustSucceed(InitDecodeMessageWithPin(kWideContentFile, pin));
  if (Stream(DecodeMessageUpdate, envelope, ChunkSizeFor(envelope)) && !DecodedCert().empty()) {
    return ReadFile(kContentFile);
  }
  Expect(!std::filesystem::exists(kContentFile), "a failed decryption leaves no file");
  return {};
}

Seeds EnvelopeSeeds(const Cast& cast) {
  return {OwnEnvelope({cast.gostUser}), OwnEnvelope({cast.rsaUser, cast.rogueUser}),
          PeerEncrypt(kDocument, {cast.gostUser}), PeerEncrypt(kDocument, {cast.rsaUser}),
          OpenSsl({"cms -encrypt -binary -outform DER -des3 -in", kDocument, cast.rsaUser.certFile})};
}

bool RunEnvelope(ByteView input) {
  const Bytes content = DecryptWhole(input).content;
  // Failure is an empty result on both sides, so an envelope that opens in only one of the two
  // ways is caught as well.
  Expect(content == DecryptInChunks(input, nullptr), "chunks do not change the outcome");
  return SameBytes(content, kDocument);
}

Seeds TokenEnvelopeSeeds(const Cast& cast) {
  const TestCert holder = cast.root.Issue({.key = KeyKind::GostXchA});
  // Without options, copy_file fails if the target exists, so these seeds can be built once per
  // working folder.
  std::filesystem::copy_file(holder.keyFile, kTokenKeyFile);
  InstallCert(L"MY", holder.der);
  return {OwnEnvelope({holder}), PeerEncrypt(kDocument, {cast.gostUser, holder})};
}

bool RunTokenEnvelope(ByteView input) {
  const TokenSession session;
  return SameBytes(DecryptInChunks(input, kSoftTokenPin), kDocument);
}

}  // namespace

const Target kEnvelopeTarget = {"envelope", EnvelopeSeeds, RunEnvelope};
const Target kTokenEnvelopeTarget = {"token_envelope", TokenEnvelopeSeeds, RunTokenEnvelope};

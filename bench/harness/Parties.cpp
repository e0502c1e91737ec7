/*
 * Sets up a trusted root with two keys under it and takes verifications to their end: the signer
 * count goes to ConcludeVerification, which reads each signer's result before it releases them.
 */
#include "bench/harness/Parties.h"

#include "bench/harness/Meters.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"

namespace {

/// With no more calls than an application needs.
bool IsValidSigner(uint32_t n) {
  // Zeroed, so that a buffer the call leaves alone stays null and is skipped below.
  SignInfo info{};
  GetVerifyEdsResult(n, &info);
  for (void* buffer : std::initializer_list<void*>{info.comment, info.signerCert, info.signatureValue}) {
    if (buffer) FreePtrMemory(buffer);
  }
  return info.signatureValid && info.certificateValid;
}

}  // namespace

// Members are built in the order of their declaration; root must stay first, because the other two
// are made from it.
Parties::Parties(KeyKind kind)
    : root(TestCert::Root({.key = kind})), us(root, {.key = kind, .install = true}), peer(root.Issue()) {
  Trust(root);
  InstallCrl(root.Crl());
}

CachedContext::CachedContext(const Signer& signer) {
  MustSucceed(StartCachingContainerByCert(signer.der.data(), signer.der.size()));
}

void ConcludeVerification(uint32_t count) {
  // Without this, a count of 0 would skip the loop and pass.
  Check(count > 0, "the message has no signer");
  for (uint32_t n = 0; n < count; ++n) Check(IsValidSigner(n), "a signer is not valid");
  VerifyEdsFreeResource();
}

void MustVerify(ByteView message) {
  uint32_t count = 0;
  MustSucceed(VerifySignData(message.data(), message.size(), false, nullptr, 0, &count));
  ConcludeVerification(count);
}

ByteView SmallContent() {
  static const Bytes kContent = SampleBytes(1024);
  return kContent;
}

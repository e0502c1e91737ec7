// Verifying a message through the C interface. The verification stays open for further accessors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/Results.h"

/// A SignInfo that owns its data, with the reasons of the verdict.
struct SignerResult {
  bool valid() const { return signatureValid && certificateValid; }

  uint32_t index = 0;
  bool isCounterSign = false;
  bool signatureValid = false;
  bool certificateValid = false;
  bool isAdvanced = false;
  bool timeFromTimeStamp = false;
  std::optional<std::wstring> comment;
  FILETIME time = {};
  FILETIME deathTime = {};
  Bytes cert;
  Bytes signatureValue;
  Codes codes;  ///< Newest first.
};

struct Verification {
  /// Whether there are results, and signature and certificate are good in all of them.
  bool AllValid() const;
  /// Whether there are results, and the signature value is good in all of them.
  bool AllSignaturesValid() const;
  /// Whether both are good for any signer that is no counter-signer.
  bool AnySignerValid() const;
  /// The result of that SignerInfo itself; raises when there is none.
  const SignerResult& Signer(uint32_t index = 0) const;

  /// False when a call failed; `codes` then says why.
  bool completed = false;
  Codes codes;
  /// Counter-signers come before the signer they hang on.
  std::vector<SignerResult> results;
  /// Of an attached message.
  Bytes content;
};

/// For `EXPECT_TRUE(outcome.AllValid()) << outcome`.
std::ostream& operator<<(std::ostream& stream, const Verification& outcome);

/// In one call. A message is detached when its content is given.
Verification Verify(ByteView message, std::optional<ByteView> content = {});

/// The same, streamed in chunks of this size.
Verification VerifyStreamed(size_t chunkSize, ByteView message, std::optional<ByteView> content = {});

/// Streamed, and with the names of files that hold the data, as archive time stamps need.
Verification VerifyFromFiles(ByteView message, std::optional<ByteView> content = {});

/// Result `n` of the thread's verification.
SignerResult ResultAt(uint32_t n);

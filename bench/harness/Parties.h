// Who signs and decrypts in the measurements.
#pragma once

#include "tests/support/Signer.h"

/// A trusted root with a stored CRL, and under it a key of ours and one of OpenSSL's.
struct Parties {
  explicit Parties(KeyKind kind);

  const TestCert root;
  const Signer us;
  const TestCert peer;
};

/// The key kinds that sign and also decrypt.
inline constexpr KeyKind kGost = KeyKind::GostXchA;
inline constexpr KeyKind kRsa = KeyKind::Rsa;

/// Keeps a signer's key open for the calling thread.
class CachedContext {
 public:
  explicit CachedContext(const Signer& signer);
  CachedContext(const CachedContext&) = delete;
  CachedContext& operator=(const CachedContext&) = delete;
  ~CachedContext() { EndCachingContainer(); }
};

/// Ends the thread's verification. Raises unless it has `count` results, at least one, and all are valid.
void ConcludeVerification(uint32_t count);

/// Verifies an attached message in one call, and raises unless it is valid.
void MustVerify(ByteView message);

/// The content of a small message.
ByteView SmallContent();

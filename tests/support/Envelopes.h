// Envelopes through the C interface, and through OpenSSL.
#pragma once

#include "tests/support/Chunks.h"
#include "tests/support/Pki.h"
#include "tests/support/Results.h"

/// Raises when it fails.
void AddReceivers(const std::vector<TestCert>& receivers);

/// Gives `data` to an update call in chunks; stops at the first failure. Empty data is one empty chunk.
int Stream(auto update, ByteView data, size_t chunkSize = 10240) {
  const auto chunks = data.empty() ? std::vector<ByteView>(1) : Chunks(data, {chunkSize});
  for (const ByteView& chunk : chunks) {
    if (update(chunk.data(), chunk.size(), &chunk == &chunks.back()) != 1) return 0;
  }
  return 1;
}

/// Makes a returning update call look like a plain one.
auto Collecting(auto update, Bytes& collected) {
  return [update, &collected](const uint8_t* data, uint32_t length, bool last) {
    OutBuffer piece;
    const int result = update(data, length, last, &piece.data, &piece.size);
    Append(collected, piece.bytes());
    return result;
  };
}

/// What GetDecodedCert gives; empty when it fails.
Bytes DecodedCert();

struct Decrypted {
  Bytes content;
  Bytes cert;
  Codes errors;
};

/// With DecryptData.
Decrypted DecryptWhole(ByteView envelope);

/// Both raise when they fail. The first receiver's key decides the cipher.
Bytes PeerEncrypt(ByteView content, const std::vector<TestCert>& receivers, const char* options = "-stream");
Bytes PeerDecrypt(ByteView envelope, const TestCert& receiver);

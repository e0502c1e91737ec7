/*
 * Hashes one contiguous view in a single pass with nettle, keeping no state between calls.
 */
#include "certdata/parsed/Sha256.h"

#include <nettle/sha2.h>

Sha256Value Sha256(ByteView data) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, data.size(), data.data());
  Sha256Value value;
  sha256_digest(&context, value.size(), value.data());
  return value;
}

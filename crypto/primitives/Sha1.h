// SHA-1 (FIPS 180-4).
#pragma once

#include "crypto/primitives/BlockBuffer.h"

using Sha1Digest = std::array<uint8_t, 20>;

struct Sha1Context {
  std::array<uint32_t, 5> chainingValue{};
  BlockBuffer<64> input;
};

void blk_SHA1_Init(Sha1Context& context);
void blk_SHA1_Update(Sha1Context& context, ByteView data);

/// The context must be started again before it takes more data.
Sha1Digest blk_SHA1_Final(Sha1Context& context);

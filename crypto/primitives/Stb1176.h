// The hash function STB 1176.1-99.
#pragma once

#include "crypto/primitives/BlockBuffer.h"

inline constexpr size_t kStbBlockSize = 32;
inline constexpr uint32_t kStbMaxDigestBits = 256;

using StbBlock = std::array<uint8_t, kStbBlockSize>;

struct StbHashContext {
  uint32_t digestBits = kStbMaxDigestBits;
  std::array<uint32_t, 8> chainingValue{};
  /// The register from which each block's key tables are drawn.
  std::array<uint32_t, 16> keyRegister{};
  BlockBuffer<kStbBlockSize> input;
};

/// A null `initialValue` chooses the default one. `digestBits` above `kStbMaxDigestBits` count as that many.
void stb1176_1_99_init(StbHashContext& context, const StbBlock* initialValue, uint32_t digestBits);
void stb1176_1_99_update(StbHashContext& context, ByteView data);

/// The context must be started again before it takes more data.
Bytes stb1176_1_99_final(StbHashContext& context);

/// The whole digest of `data`, from the default initial value.
Bytes calc_hash(ByteView data);

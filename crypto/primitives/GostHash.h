// The hash function GOST R 34.11-94 (RFC 5831), with a starting value of zero.
#pragma once

#include "crypto/primitives/BlockBuffer.h"
#include "crypto/primitives/Gost28147.h"

inline constexpr size_t kGostDigestSize = 32;

/// Least significant byte first, as in CMS and X.509.
using GostDigest = std::array<uint8_t, kGostDigestSize>;

/// A plain value that may be copied. As constructed it is started, with the S-boxes that CMS and X.509 use.
struct GostHashContext {
  /// A 256-bit number, least significant word first.
  using Number = std::array<uint64_t, 4>;

  const GostParamSet* paramSet = &GostR3411_94_CryptoProParamSet;
  Number chainingValue{};
  Number checksum{};
  BlockBuffer<sizeof(Number)> input;
};

/// Starts a digest with other S-boxes; null chooses `GostR3411_94_TestParamSet`.
void init_gost_hash_ctx(GostHashContext& context, const GostParamSet* paramSet);

/// Starts a new digest with the same S-boxes.
void start_hash(GostHashContext& context);

void hash_block(GostHashContext& context, ByteView data);

/// The digest of the data so far; more may follow.
GostDigest finish_hash(const GostHashContext& context);

/// Wipes the context, which holds the end of what was hashed. Only `init_gost_hash_ctx` may follow.
void done_gost_hash_ctx(GostHashContext& context);

/// The digest of `data` with the S-boxes that CMS and X.509 use.
GostDigest GostHashOf(ByteView data);

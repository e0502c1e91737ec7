// The GOST 28147-89 block cipher (RFC 5830) with the parameter sets of RFC 4357.
// Where the processor has byte shuffles (SSSE3, AVX2), codebook mode, single blocks, key meshing,
// cipher-feedback decryption, and the cipher-feedback encryption and MAC of a key (the `_of_key` calls) run
// in vector registers and touch no memory that depends on a key or on data. Elsewhere, and always for the
// cipher-feedback encryption and MAC of other data, the cipher is driven by tables, and its timing is not
// independent of the key. GostKernels.h chooses the path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Bytes.h"
#include "base/Secret.h"

inline constexpr size_t kGostBlockSize = 8;
inline constexpr size_t kGostKeySize = 32;
inline constexpr size_t kGostMacSize = 4;

using GostBlock = std::array<uint8_t, kGostBlockSize>;
using GostMac = std::array<uint8_t, kGostMacSize>;
using GostBlockView = std::span<const uint8_t, kGostBlockSize>;
using GostKeyView = std::span<const uint8_t, kGostKeySize>;

/// A set of S-boxes, expanded for the round function: table i substitutes byte i of a word, counted from the
/// least significant, and rotates the result. The vector rounds use `shuffles` instead: entry 2i substitutes
/// the low digit of byte i, and entry 2i + 1 its high digit, already shifted into place.
struct GostParamSet {
  std::array<std::array<uint32_t, 256>, 4> tables;
  alignas(16) std::array<std::array<uint8_t, 16>, 8> shuffles;
};

extern const GostParamSet GostR3411_94_CryptoProParamSet;
extern const GostParamSet GostR3411_94_TestParamSet;
extern const GostParamSet Gost28147_TestParamSet;
extern const GostParamSet Gost28147_CryptoProParamSetA;
extern const GostParamSet Gost28147_CryptoProParamSetB;
extern const GostParamSet Gost28147_CryptoProParamSetC;
extern const GostParamSet Gost28147_CryptoProParamSetD;
extern const std::array<uint8_t, kGostKeySize> CryptoProKeyMeshingKey;

/// A key with its S-boxes. The key is wiped with the context.
struct GostCipherContext {
  GostCipherContext() = default;
  GostCipherContext(const GostParamSet& paramSet, GostKeyView key);
  ~GostCipherContext();

  std::array<uint32_t, 8> key{};
  const GostParamSet* paramSet = nullptr;
};

/// Null chooses `GostR3411_94_TestParamSet`.
void gost_init(GostCipherContext& context, const GostParamSet* paramSet);
void gost_key(GostCipherContext& context, GostKeyView key);
void gost_get_key(const GostCipherContext& context, std::span<uint8_t, kGostKeySize> key);
void gost_destroy(GostCipherContext& context);

/// One block in electronic-codebook mode.
GostBlock gostcrypt(const GostCipherContext& context, GostBlockView block);
GostBlock gostdecrypt(const GostCipherContext& context, GostBlockView block);
/// The context keeps `key`.
GostBlock gost_enc_with_key(GostCipherContext& context, GostKeyView key, GostBlockView block);

/// Electronic-codebook mode. `in` is whole blocks; `out` has room for as many and may be the same memory.
void gost_enc(const GostCipherContext& context, ByteView in, uint8_t* out);
void gost_dec(const GostCipherContext& context, ByteView in, uint8_t* out);

/// Cipher-feedback mode without key meshing, on whole blocks as above. `iv` is left ready for the next block.
void gost_enc_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out);
void gost_dec_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out);

/// The 32-bit MAC of `data`, which is filled up with zeros to whole blocks, and to at least two.
GostMac gost_mac_iv(const GostCipherContext& context, GostBlockView iv, ByteView data);
/// The same with an IV of zeros.
GostMac gost_mac(const GostCipherContext& context, ByteView data);

/// As `gost_enc_cfb` and `gost_mac_iv`, for a key as the data: on the vector rounds wherever there are any,
/// one block after another in a register, which takes several times as long as the tables.
void gost_enc_cfb_of_key(const GostCipherContext& context, GostBlock& iv, GostKeyView in, uint8_t* out);
GostMac gost_mac_iv_of_key(const GostCipherContext& context, GostBlockView iv, GostKeyView data);

/// RFC 4357 2.3.2: replaces the key and the IV by those for the next 1024 bytes.
void cryptopro_key_meshing(GostCipherContext& context, GostBlock& iv);

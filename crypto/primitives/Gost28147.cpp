#include "crypto/primitives/Gost28147.h"

#include <utility>

#include "crypto/primitives/BlockBuffer.h"
#include "crypto/primitives/GostRounds.h"
#include "crypto/primitives/LittleEndian.h"

namespace {

template <size_t Count>
using Blocks = std::array<uint64_t, Count>;

constexpr size_t kBlocksInStep = 4;

template <const auto& Rounds, size_t Count>
Blocks<Count> Run(const GostCipherContext& context, const Blocks<Count>& blocks) {
  return RunGostRounds(*context.paramSet, Rounds, blocks,
                       [&](size_t) -> const GostKeyWords& { return context.key; });
}

/// Passes the whole blocks of `in` through `transform`, `Count` at a time. Returns the number of bytes done.
template <size_t Count, class Transform>
size_t TransformBlocks(ByteView in, uint8_t* out, Transform transform) {
  size_t done = 0;
  for (; in.size() - done >= sizeof(Blocks<Count>); done += sizeof(Blocks<Count>)) {
    StoreLittleEndian(transform(LoadLittleEndian<Blocks<Count>>(in.data() + done)), out + done);
  }
  return done;
}

template <size_t Count>
Blocks<Count> DecryptCfb(const GostCipherContext& context, uint64_t& feedback,
                         const Blocks<Count>& ciphertext) {
  Blocks<Count> previous;
  for (size_t i = 0; i < Count; ++i) previous[i] = std::exchange(feedback, ciphertext[i]);
  Blocks<Count> plaintext = Run<kGostEncryptionRounds>(context, previous);
  for (size_t i = 0; i < Count; ++i) plaintext[i] ^= ciphertext[i];
  return plaintext;
}

uint64_t mac_block(const GostCipherContext& context, uint64_t state, GostBlockView block) {
  const Blocks<1> mixed = {state ^ LoadLittleEndian<uint64_t>(block.data())};
  // Unlike the cipher, the MAC exchanges the halves in its last round too.
  return std::rotl(Run<kGostMacRounds>(context, mixed)[0], 32);
}

GostMac get_mac(uint64_t state) {
  return LittleEndianBytes(static_cast<uint32_t>(state));
}

}  // namespace

GostCipherContext::GostCipherContext(const GostParamSet& paramSet, GostKeyView key) {
  gost_init(*this, &paramSet);
  gost_key(*this, key);
}

GostCipherContext::~GostCipherContext() {
  gost_destroy(*this);
}

void gost_init(GostCipherContext& context, const GostParamSet* paramSet) {
  context.paramSet = paramSet ? paramSet : &GostR3411_94_TestParamSet;
}

void gost_key(GostCipherContext& context, GostKeyView key) {
  context.key = LoadLittleEndian<GostKeyWords>(key.data());
}

void gost_get_key(const GostCipherContext& context, std::span<uint8_t, kGostKeySize> key) {
  StoreLittleEndian(context.key, key.data());
}

void gost_destroy(GostCipherContext& context) {
  Wipe(context.key.data(), sizeof context.key);
}

GostBlock gostcrypt(const GostCipherContext& context, GostBlockView block) {
  return LittleEndianBytes(Run<kGostEncryptionRounds>(context, LoadLittleEndian<Blocks<1>>(block.data())));
}

GostBlock gostdecrypt(const GostCipherContext& context, GostBlockView block) {
  return LittleEndianBytes(Run<kGostDecryptionRounds>(context, LoadLittleEndian<Blocks<1>>(block.data())));
}

GostBlock gost_enc_with_key(GostCipherContext& context, GostKeyView key, GostBlockView block) {
  gost_key(context, key);
  return gostcrypt(context, block);
}

void gost_enc(const GostCipherContext& context, ByteView in, uint8_t* out) {
  TransformBlocks<1>(in, out, [&](Blocks<1> block) { return gostcrypt(context, LittleEndianBytes(block)); });
}

void gost_dec(const GostCipherContext& context, ByteView in, uint8_t* out) {
  const size_t done = TransformBlocks<kBlocksInStep>(
      in, out, [&](const auto& blocks) { return Run<kGostDecryptionRounds>(context, blocks); });
  TransformBlocks<1>(in.subspan(done), out + done,
                     [&](Blocks<1> block) { return gostdecrypt(context, LittleEndianBytes(block)); });
}

void gost_enc_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out) {
  auto feedback = LoadLittleEndian<Blocks<1>>(iv.data());
  TransformBlocks<1>(in, out, [&](Blocks<1> plaintext) {
    feedback[0] = Run<kGostEncryptionRounds>(context, feedback)[0] ^ plaintext[0];
    return feedback;
  });
  iv = LittleEndianBytes(feedback);
}

void gost_dec_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out) {
  auto feedback = LoadLittleEndian<uint64_t>(iv.data());
  const auto decrypt = [&](const auto& ciphertext) { return DecryptCfb(context, feedback, ciphertext); };
  const size_t done = TransformBlocks<kBlocksInStep>(in, out, decrypt);
  TransformBlocks<1>(in.subspan(done), out + done, decrypt);
  iv = LittleEndianBytes(feedback);
}

GostMac gost_mac_iv(const GostCipherContext& context, GostBlockView iv, ByteView data) {
  auto state = LoadLittleEndian<uint64_t>(iv.data());
  const auto absorb = [&](GostBlockView block) { state = mac_block(context, state, block); };
  BlockBuffer<kGostBlockSize> input;
  input.Add(data, absorb);
  if (input.PendingSize() != 0 || data.empty()) absorb(input.ZeroFilledRest());
  if (data.size() <= kGostBlockSize) absorb(GostBlock{});
  Wipe(&input, sizeof input);
  return get_mac(state);
}

GostMac gost_mac(const GostCipherContext& context, ByteView data) {
  return gost_mac_iv(context, GostBlock{}, data);
}

void cryptopro_key_meshing(GostCipherContext& context, GostBlock& iv) {
  std::array<uint8_t, kGostKeySize> nextKey;
  gost_dec(context, CryptoProKeyMeshingKey, nextKey.data());
  gost_key(context, nextKey);
  Wipe(nextKey.data(), nextKey.size());
  iv = gostcrypt(context, iv);
}

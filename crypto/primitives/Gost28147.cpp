/*
 * Implements the cipher's modes, MAC and key meshing over a context of eight key words and a
 * pointer to the S-boxes, both of which must be set first. Codebook calls, single blocks and
 * feedback decryption go to the kernels chosen by ActiveGostKernels(). Feedback encryption and the
 * MAC need each block's result before the next, so they run the rounds here, unless an `_of_key`
 * call finds a kernel for them. Blocks are read and written as little-endian 64-bit words.
 */
#include "crypto/primitives/Gost28147.h"

#include <algorithm>
#include <cstring>

#include "crypto/primitives/BlockBuffer.h"
#include "crypto/primitives/GostKernels.h"
#include "crypto/primitives/LittleEndian.h"

namespace {

template <size_t Count>
using Blocks = std::array<uint64_t, Count>;

/// Cipher-feedback decryption stages this many blocks at a time: the meshing interval.
constexpr size_t kStagedBlocks = 128;

template <const auto& Rounds, size_t Count>
Blocks<Count> Run(const GostCipherContext& context, const Blocks<Count>& blocks) {
  // The lambda ignores its index: every block runs under the context's one key.
  return RunGostRounds(*context.paramSet, Rounds, blocks,
                       [&](size_t) -> const GostKeyWords& { return context.key; });
}

/// Passes the whole blocks of `in` through `transform`, `Count` at a time. Returns the number of bytes done.
template <size_t Count, class Transform>
size_t TransformBlocks(ByteView in, uint8_t* out, Transform transform) {
  size_t done = 0;
  // Bytes after the last full group stay untouched: with a Count of 1, 20 bytes make two blocks
  // and the result is 16. Each group is loaded whole before it is stored, so `out` may be `in`.
  for (; in.size() - done >= sizeof(Blocks<Count>); done += sizeof(Blocks<Count>)) {
    StoreLittleEndian(transform(LoadLittleEndian<Blocks<Count>>(in.data() + done)), out + done);
  }
  return done;
}

GostBlock EncryptBlock(const GostCipherContext& context, GostBlockView block) {
  GostBlock result;
  // The null stands where gost_dec_cfb passes a mask to be added to the output; here nothing is
  // added.
  ActiveGostKernels().encrypt(*context.paramSet, context.key, block.data(), nullptr, result.data(), 1);
  return result;
}

uint64_t mac_block(const GostCipherContext& context, uint64_t state, GostBlockView block) {
  // The state is mixed into the block before the rounds, so each result depends on all blocks so
  // far.
  const Blocks<1> mixed = {state ^ LoadLittleEndian<uint64_t>(block.data())};
  // Unlike the cipher, the MAC exchanges the halves in its last round too.
  return std::rotl(Run<kGostMacRounds>(context, mixed)[0], 32);
}

GostMac get_mac(uint64_t state) {
  // The MAC is the low half of the final state; the cast drops the rest.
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
  // Only the pointer is kept, so the set must outlive the context.
  context.paramSet = paramSet ? paramSet : &GostR3411_94_TestParamSet;
}

void gost_key(GostCipherContext& context, GostKeyView key) {
  context.key = LoadLittleEndian<GostKeyWords>(key.data());
}

void gost_get_key(const GostCipherContext& context, std::span<uint8_t, kGostKeySize> key) {
  StoreLittleEndian(context.key, key.data());
}

void gost_destroy(GostCipherContext& context) {
  // The S-box pointer survives, so gost_key alone makes the context usable again.
  Wipe(context.key.data(), sizeof context.key);
}

GostBlock gostcrypt(const GostCipherContext& context, GostBlockView block) {
  return EncryptBlock(context, block);
}

GostBlock gostdecrypt(const GostCipherContext& context, GostBlockView block) {
  GostBlock result;
  ActiveGostKernels().decrypt(*context.paramSet, context.key, block.data(), nullptr, result.data(), 1);
  return result;
}

GostBlock gost_enc_with_key(GostCipherContext& context, GostKeyView key, GostBlockView block) {
  gost_key(context, key);
  return gostcrypt(context, block);
}

void gost_enc(const GostCipherContext& context, ByteView in, uint8_t* out) {
  ActiveGostKernels().encrypt(*context.paramSet, context.key, in.data(), nullptr, out,
                              in.size() / kGostBlockSize);
}

void gost_dec(const GostCipherContext& context, ByteView in, uint8_t* out) {
  ActiveGostKernels().decrypt(*context.paramSet, context.key, in.data(), nullptr, out,
                              in.size() / kGostBlockSize);
}

void gost_enc_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out) {
  auto feedback = LoadLittleEndian<Blocks<1>>(iv.data());
  TransformBlocks<1>(in, out, [&](Blocks<1> plaintext) {
    // `feedback` is both this block's ciphertext and the next block's input. It is captured by
    // reference to carry over from block to block.
    feedback[0] = Run<kGostEncryptionRounds>(context, feedback)[0] ^ plaintext[0];
    return feedback;
  });
  iv = LittleEndianBytes(feedback);
}

// Every block's gamma is the encryption of the ciphertext block before it, so all of them are encrypted at
// once, and added to the ciphertext as they are stored. The ciphertext is staged behind the feedback first,
// because `out` may be `in`.
void gost_dec_cfb(const GostCipherContext& context, GostBlock& iv, ByteView in, uint8_t* out) {
  const GostKernels& kernels = ActiveGostKernels();
  // One block longer than a batch: the front holds the ciphertext block before it, so block i's
  // cipher input lies at 8 * i and its own ciphertext at 8 * (i + 1).
  std::array<uint8_t, kGostBlockSize*(kStagedBlocks + 1)> staged;
  std::ranges::copy(iv, staged.begin());
  const size_t whole = in.size() - in.size() % kGostBlockSize;
  for (size_t done = 0; done < whole;) {
    const size_t size = std::min(whole - done, kStagedBlocks * kGostBlockSize);
    std::memcpy(staged.data() + kGostBlockSize, in.data() + done, size);
    // For three blocks this encrypts IV, C0 and C1 and adds C0, C1 and C2 to the results, which
    // gives the plaintext.
    kernels.encrypt(*context.paramSet, context.key, staged.data(), staged.data() + kGostBlockSize, out + done,
                    size / kGostBlockSize);
    // The batch's last ciphertext block moves to the front, from offset 1024 after a full batch.
    // It feeds the next batch, or becomes the caller's IV after the loop. Empty input leaves the
    // IV as it was.
    std::memcpy(staged.data(), staged.data() + size, kGostBlockSize);
    done += size;
  }
  std::copy_n(staged.begin(), kGostBlockSize, iv.begin());
}

GostMac gost_mac_iv(const GostCipherContext& context, GostBlockView iv, ByteView data) {
  auto state = LoadLittleEndian<uint64_t>(iv.data());
  const auto absorb = [&](GostBlockView block) { state = mac_block(context, state, block); };
  BlockBuffer<kGostBlockSize> input;
  input.Add(data, absorb);
  // Add absorbs only complete blocks. The rest is filled with zeros here, and empty data becomes
  // one block of zeros.
  if (input.PendingSize() != 0 || data.empty()) absorb(input.ZeroFilledRest());
  // Up to 8 bytes have made only one block so far, so a zero block makes the second. 5 bytes give
  // a filled block and a zero block; 12 bytes give a whole and a filled one, with nothing added.
  if (data.size() <= kGostBlockSize) absorb(GostBlock{});
  // The buffer still holds bytes of the data, which may be secret.
  Wipe(&input, sizeof input);
  return get_mac(state);
}

GostMac gost_mac(const GostCipherContext& context, ByteView data) {
  return gost_mac_iv(context, GostBlock{}, data);
}

void gost_enc_cfb_of_key(const GostCipherContext& context, GostBlock& iv, GostKeyView in, uint8_t* out) {
  const GostKernels& kernels = ActiveGostKernels();
  // Without such a kernel the general routine gives the same ciphertext.
  if (!kernels.encryptFeedback) return gost_enc_cfb(context, iv, in, out);
  auto feedback = LoadLittleEndian<uint64_t>(iv.data());
  kernels.encryptFeedback(*context.paramSet, context.key, feedback, in.data(), out,
                          in.size() / kGostBlockSize);
  iv = LittleEndianBytes(feedback);
}

// Four whole blocks: nothing to fill up.
GostMac gost_mac_iv_of_key(const GostCipherContext& context, GostBlockView iv, GostKeyView data) {
  const GostKernels& kernels = ActiveGostKernels();
  if (!kernels.macBlocks) return gost_mac_iv(context, iv, data);
  auto state = LoadLittleEndian<uint64_t>(iv.data());
  kernels.macBlocks(*context.paramSet, context.key, state, data.data(), data.size() / kGostBlockSize);
  return get_mac(state);
}

void cryptopro_key_meshing(GostCipherContext& context, GostBlock& iv) {
  std::array<uint8_t, kGostKeySize> nextKey;
  // The next key is the constant decrypted under the current key, so this must come before
  // gost_key replaces it. The IV is then encrypted under the new key; swapping those steps would
  // change every later block.
  gost_dec(context, CryptoProKeyMeshingKey, nextKey.data());
  gost_key(context, nextKey);
  Wipe(nextKey.data(), nextKey.size());
  iv = gostcrypt(context, iv);
}

#include "crypto/primitives/GostHash.h"

#include "crypto/primitives/GostKernels.h"
#include "crypto/primitives/LittleEndian.h"

namespace {

using Number = GostHashContext::Number;

/// C[3] of RFC 5831 5.1; the other constants are zero.
constexpr Number kThirdKeyConstant = {0xFF00FF00FF00FF00, 0x00FF00FF00FF00FF, 0xFF0000FF00FFFF00,
                                      0xFF00FFFF000000FF};

Number Xor(const Number& a, const Number& b) {
  return {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2], a[3] ^ b[3]};
}

/// Modulo 2^256.
void AddTo(Number& sum, const Number& term) {
  bool carry = false;
  for (size_t i = 0; i < sum.size(); ++i) {
    const uint64_t partial = sum[i] + term[i];
    sum[i] = partial + carry;
    carry = int{partial < term[i]} | int{sum[i] < partial};  // Without a branch.
  }
}

/// The transformation A of RFC 5831 5.1.
Number Advance(const Number& y) {
  return {y[1], y[2], y[3], y[0] ^ y[1]};
}

/// RFC 5831 5.1, but for the transformation P, which the kernels apply.
GostStepKeyWords GenerateKeys(Number u, Number v) {
  GostStepKeyWords keys;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i == 2) u = Xor(u, kThirdKeyConstant);
    keys[i] = Xor(u, v);
    u = Advance(u);
    v = Advance(Advance(v));
  }
  return keys;
}

/// PSI of RFC 5831 5.3 is a shift register of 16-bit cells: x[n+16] = x[n] ^ x[n+1] ^ x[n+2] ^ x[n+3] ^
/// x[n+12] ^ x[n+15]. This gives its next four cells at once: first every term that is already in the
/// register, then the x[n+15] terms, by which each new cell takes in the new cells before it.
constexpr uint64_t NextFourCells(const Number& y) {
  const uint64_t pairs = y[0] ^ (y[0] >> 16 | y[1] << 48);
  const uint64_t nextPairs = y[1] ^ y[1] >> 16;
  uint64_t cells = pairs ^ (pairs >> 32 | nextPairs << 32) ^ y[3] ^ y[3] >> 48;
  cells ^= cells << 16;
  return cells ^ cells << 32;
}

template <int Times>
constexpr Number Psi(Number y) {
#pragma GCC unroll 16
  for (int i = 0; i < Times / 4; ++i) y = {y[1], y[2], y[3], NextFourCells(y)};
  for (int i = 0; i < Times % 4; ++i) {
    y = {y[0] >> 16 | y[1] << 48, y[1] >> 16 | y[2] << 48, y[2] >> 16 | y[3] << 48,
         y[3] >> 16 | NextFourCells(y) << 48};
  }
  return y;
}

/// PSI is linear, and it treats the bits of a cell alike: each cell of PSI^Times(y) is the sum of some cells
/// of y. Column j holds, in cell i, all ones when cell j takes part in cell i.
template <int Times>
constexpr GostCellMatrix CellMatrixOfPsi() {
  GostCellMatrix matrix{};
  for (size_t j = 0; j < matrix.size(); ++j) {
    Number unit{};
    unit[j / 4] = uint64_t{1} << (16 * (j % 4));
    const Number image = Psi<Times>(unit);
    for (size_t i = 0; i < matrix[j].size(); ++i) {
      matrix[j][i] = (image[i / 4] >> (16 * (i % 4)) & 1) != 0 ? 0xFFFF : 0;
    }
  }
  return matrix;
}

constexpr GostStepConstants kStepConstants = {CellMatrixOfPsi<61>(), CellMatrixOfPsi<74>(),
                                              kThirdKeyConstant};

/// The step function of RFC 5831 5, on tables. A function of its own, so that the compiler lays it out as
/// if there were no other path.
[[gnu::noinline]] Number ScalarStep(const GostParamSet& paramSet, const Number& h, const Number& block) {
  const GostStepKeyWords keys = GenerateKeys(h, block);
  std::array<GostKeyWords, 4> words;
  for (size_t i = 0; i < words.size(); ++i) words[i] = GostHashKey(keys[i]);
  const Number encrypted = RunGostRounds(paramSet, kGostEncryptionRounds, h,
                                         [&](size_t i) -> const GostKeyWords& { return words[i]; });
  return Psi<61>(Xor(h, Psi<1>(Xor(block, Psi<12>(encrypted)))));
}

/// The steps of `count` blocks of 32 bytes at `blocks`.
void HashSteps(const GostParamSet& paramSet, Number& h, const uint8_t* blocks, size_t count) {
  const GostKernels& kernels = ActiveGostKernels();
  if (kernels.hashSteps) return kernels.hashSteps(paramSet, kStepConstants, h, blocks, count);
  for (size_t i = 0; i < count; ++i)
    h = ScalarStep(paramSet, h, LoadLittleEndian<Number>(blocks + i * sizeof(Number)));
}

Number hash_step(const GostParamSet& paramSet, Number h, const Number& block) {
  HashSteps(paramSet, h, LittleEndianBytes(block).data(), 1);
  return h;
}

/// Whole blocks.
void AbsorbBlocks(GostHashContext& context, ByteView blocks) {
  const size_t count = blocks.size() / sizeof(Number);
  for (size_t i = 0; i < count; ++i)
    AddTo(context.checksum, LoadLittleEndian<Number>(blocks.data() + i * sizeof(Number)));
  HashSteps(*context.paramSet, context.chainingValue, blocks.data(), count);
}

}  // namespace

void init_gost_hash_ctx(GostHashContext& context, const GostParamSet* paramSet) {
  context.paramSet = paramSet ? paramSet : &GostR3411_94_TestParamSet;
  start_hash(context);
}

void start_hash(GostHashContext& context) {
  context = {.paramSet = context.paramSet};
}

void hash_block(GostHashContext& context, ByteView data) {
  context.input.AddInRuns(data, [&](ByteView blocks) { AbsorbBlocks(context, blocks); });
}

GostDigest finish_hash(const GostHashContext& context) {
  GostHashContext last = context;
  if (last.input.PendingSize() != 0) AbsorbBlocks(last, last.input.ZeroFilledRest());
  const uint64_t size = last.input.TotalSize();
  const Number bitLength = {size << 3, size >> 61};
  const Number h = hash_step(*last.paramSet, last.chainingValue, bitLength);
  const GostDigest digest = LittleEndianBytes(hash_step(*last.paramSet, h, last.checksum));
  done_gost_hash_ctx(last);
  return digest;
}

void done_gost_hash_ctx(GostHashContext& context) {
  Wipe(&context, sizeof context);
}

GostDigest GostHashOf(ByteView data) {
  GostHashContext context;
  hash_block(context, data);
  const GostDigest digest = finish_hash(context);
  // Key agreement hashes a secret.
  done_gost_hash_ctx(context);
  return digest;
}

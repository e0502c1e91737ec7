/*
 * Hashes data in 32-byte blocks, with substitution tables that change from block to block. For
 * each block, transform adds the message and the chaining value into a sixteen-word register, ro
 * draws four tables from it, omega_ksi runs the xor of message and chaining value through them,
 * and fi mixes both inputs in again. The register is not reset between blocks, so it carries state
 * forward beside the chaining value. Init sets both, and final adds a closing block with the
 * length.
 */
#include "crypto/primitives/Stb1176.h"

#include "crypto/primitives/LittleEndian.h"
#include "crypto/primitives/Stb1176Tables.h"

namespace {

using stb::SubstitutionTable;
using Words = std::array<uint32_t, 8>;
using KeyRegister = std::array<uint32_t, 16>;
using KeyTables = std::array<SubstitutionTable, 4>;

/// The tables for the even bytes of a half.
using EvenTables = std::array<const SubstitutionTable*, 4>;

constexpr size_t kRoundsPerPass = 32;

/// Extends the sequence that the register holds by `Steps` words: x[n] is `constant` plus the xor of the
/// words that lie `Lags` back. The register is left with the last sixteen.
template <size_t Steps, size_t... Lags>
void Extend(KeyRegister& v, uint32_t constant) {
  // The first sixteen entries are the register itself, so the longest lag in use, 16, reaches x[0]
  // when n is 16. The xor is taken before the sum, which wraps at 32 bits.
  std::array<uint32_t, std::tuple_size_v<KeyRegister> + Steps> x;
  std::ranges::copy(v, x.begin());
  for (size_t n = v.size(); n < x.size(); ++n) x[n] = (x[n - Lags] ^ ...) + constant;
  std::copy(x.begin() + Steps, x.end(), v.begin());
}

/// The key schedule.
KeyTables ro(KeyRegister& v) {
  KeyTables tables;
  for (SubstitutionTable& table : tables) {
    // The register is 64 bytes, so four images of it make up 256 bytes of table. Each extension
    // goes on from where the last one stopped, across tables too, so neither the calls nor the
    // tables can change places.
    const auto fillQuarter = [&](size_t quarter) { StoreLittleEndian(v, &table[quarter * sizeof v]); };
    Extend<29, 1, 3, 13, 16>(v, 0x2BDA732E);
    fillQuarter(0);
    Extend<18, 1, 14, 16>(v, 0x3920FE85);
    fillQuarter(1);
    Extend<19, 7, 12, 16>(v, 0xBC1641F9);
    fillQuarter(2);
    Extend<17, 3, 8, 16>(v, 0x75FE243B);
    fillQuarter(3);
  }
  return tables;
}

uint64_t SubstituteHalf(uint64_t half, const EvenTables& even) {
  const std::array tables = {even[0], &stb::t1, even[1], &stb::t3, even[2], &stb::t5, even[3], &stb::t7};
  uint64_t result = 0;
  for (size_t i = 0; i < tables.size(); ++i)
    result |= uint64_t{(*tables[i])[(half >> 8 * i) & 0xFF]} << 8 * i;
  // Carries three bits of each byte into the next, so that a lookup in the following round depends
  // on more than one table's output.
  return std::rotl(result, 3);
}

void RunPass(uint64_t& a, uint64_t& b, const EvenTables& even) {
  for (size_t round = 0; round < kRoundsPerPass; round += 2) {
    // Each half is changed by the other's newest value, so the halves need no swap; one turn of
    // the loop is two rounds.
    b ^= SubstituteHalf(a, even);
    a ^= SubstituteHalf(b, even);
  }
}

/// Substitution, then linear mixing.
Words omega_ksi(const Words& t, const KeyTables& k) {
  auto halves = std::bit_cast<std::array<uint64_t, 4>>(t);
  RunPass(halves[0], halves[1], {&k[0], &k[1], &k[2], &k[3]});
  RunPass(halves[2], halves[3], {&k[2], &k[0], &k[3], &k[1]});
  const auto w = std::bit_cast<Words>(halves);
  return {
      w[0] ^ w[1] ^ w[3] ^ w[6] ^ w[7],
      w[0] ^ w[2] ^ w[3] ^ w[4] ^ w[5] ^ w[7],
      w[0] ^ w[4] ^ w[6],
      w[1] ^ w[5] ^ w[7],
      w[0] ^ w[1] ^ w[2] ^ w[3] ^ w[5] ^ w[6],
      w[1] ^ w[2] ^ w[3] ^ w[4] ^ w[6] ^ w[7],
      w[0] ^ w[1] ^ w[2] ^ w[4] ^ w[7],
      w[0] ^ w[2],
  };
}

/// Mixes a group of four words into `t`.
void fi(Words& t, std::span<const uint32_t, 4> group) {
  for (size_t i = 0; i < group.size(); ++i) {
    // The upper word goes first, and the lower one then uses its new value. With group[i] = 1,
    // t[i] = 2 and t[4 + i] = 4, the upper becomes 4 ^ 3 = 7 and the lower 2 ^ 8 = 10.
    t[4 + i] ^= group[i] + t[i];
    t[i] ^= group[i] + t[4 + i];
  }
}

void transform(StbHashContext& context, std::span<const uint8_t, kStbBlockSize> block) {
  const auto m = LoadLittleEndian<Words>(block.data());
  const Words h = context.chainingValue;
  Words t;
  for (size_t i = 0; i < m.size(); ++i) {
    context.keyRegister[i] += m[i];
    context.keyRegister[m.size() + i] += h[i];
    t[i] = m[i] ^ h[i];
  }
  t = omega_ksi(t, ro(context.keyRegister));
  fi(t, std::span(h).first<4>());
  fi(t, std::span(m).first<4>());
  fi(t, std::span(h).last<4>());
  fi(t, std::span(m).last<4>());
  context.chainingValue = t;
}

}  // namespace

void stb1176_1_99_init(StbHashContext& context, const StbBlock* initialValue, uint32_t digestBits) {
  context = {.digestBits = std::min(digestBits, kStbMaxDigestBits), .keyRegister = stb::v_};
  if (initialValue) {
    context.chainingValue = LoadLittleEndian<Words>(initialValue->data());
  } else {
    context.chainingValue.fill(stb::h_);
  }
}

void stb1176_1_99_update(StbHashContext& context, ByteView data) {
  context.input.Add(data, [&](auto block) { transform(context, block); });
}

Bytes stb1176_1_99_final(StbHashContext& context) {
  // Skipped when the input ends on a block boundary, so an empty message is hashed as the byte
  // count's block alone.
  if (context.input.PendingSize() != 0) transform(context, context.input.ZeroFilledRest());
  StbBlock byteCount{};
  StoreLittleEndian(context.input.TotalSize(), byteCount.data());
  transform(context, byteCount);

  Bytes digest = ToBytes(LittleEndianBytes(context.chainingValue));
  digest.resize((context.digestBits + 7) / 8);
  // For 12 bits the digest is two bytes, and the last is masked with 0x0F. Whole bytes need no
  // mask, so a digest of 0 bits stays empty and back() is not reached.
  if (const uint32_t lastBits = context.digestBits % 8; lastBits != 0) digest.back() &= (1U << lastBits) - 1;
  return digest;
}

Bytes calc_hash(ByteView data) {
  StbHashContext context;
  stb1176_1_99_init(context, nullptr, kStbMaxDigestBits);
  stb1176_1_99_update(context, data);
  return stb1176_1_99_final(context);
}

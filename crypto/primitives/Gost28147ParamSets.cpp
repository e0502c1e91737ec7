// The constants of RFC 4357 11.1, 11.2 and 2.3.2.
#include <bit>

#include "crypto/primitives/Gost28147.h"

namespace {

/// The S-boxes K8 down to K1; the most significant digit of each is what it substitutes for 0.
using SBoxes = std::array<uint64_t, 8>;

// Folded into `tables`, so a lookup there yields an already rotated word.
constexpr int kRoundRotation = 11;

// Digit 0 is the topmost, so `nibble` must stay below 16. For 0x13A95B4F867ED02C, nibble 0 shifts
// by 60 and gives 1, and nibble 1 shifts by 56 and gives 3.
constexpr uint32_t Substitute(uint64_t sbox, uint32_t nibble) {
  return (sbox >> (60 - 4 * nibble)) & 0xF;
}

constexpr GostParamSet kboxinit(const SBoxes& sboxes) {
  GostParamSet expanded{};
  for (size_t position = 0; position < expanded.tables.size(); ++position) {
    // The boxes are listed from K8 down, so the lowest byte takes the last two: position 0 uses K2
    // and K1 at indexes 6 and 7, position 3 uses K8 and K7 at 0 and 1.
    const uint64_t high = sboxes[6 - 2 * position];
    const uint64_t low = sboxes[7 - 2 * position];
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t substituted = Substitute(high, byte >> 4) << 4 | Substitute(low, byte & 0xF);
      // In GostR3411_94_CryptoProParamSet, byte 0 at position 0 becomes 5 from K2 and 0xA from K1,
      // so 0x5A, and is stored rotated as 0x2D000. The four tables fill separate bits, so their
      // entries combine without carries.
      expanded.tables[position][byte] = std::rotl(substituted << (8 * position), kRoundRotation);
    }
    for (uint32_t nibble = 0; nibble < 16; ++nibble) {
      expanded.shuffles[2 * position][nibble] = static_cast<uint8_t>(Substitute(low, nibble));
      // The high digit is stored in the upper half of its byte, so the two lookups merge with a
      // plain OR: 0x50 and 0x0A make the same 0x5A. Unlike `tables`, these entries hold no
      // rotation.
      expanded.shuffles[2 * position + 1][nibble] = static_cast<uint8_t>(Substitute(high, nibble) << 4);
    }
  }
  return expanded;
}

}  // namespace

// constinit makes the compiler run kboxinit, so the sets are ready before any dynamic initialiser
// could use them.
constinit const GostParamSet GostR3411_94_CryptoProParamSet =
    kboxinit({0x13A95B4F867ED02C, 0xDE41705A3C8F629B, 0x7624D9F0A15B8EC3, 0x764B9C2A180EFD35,
              0x4A7C0F28E165DB93, 0x7FCE94103B526A8D, 0x5F402DB91763CEA8, 0xA4568137DCE092BF});

constinit const GostParamSet GostR3411_94_TestParamSet =
    kboxinit({0x1FD057A4923E6B8C, 0xDB413F590AE7682C, 0x4BA0721D36859CFE, 0x6C715FD84A9E03B2,
              0x7DA1089FE46CB253, 0x581DA342EFC7609B, 0xEB4C6DFA23810759, 0x4A92D80E6B1C7F53});

constinit const GostParamSet Gost28147_TestParamSet =
    kboxinit({0xC652B09D3E7AF418, 0x9BC0367548EF1A2D, 0x8F6B19C5D37A0E24, 0x3E59680DAB7C21F4,
              0xE9B25F710DC6A438, 0xD8EC739A15246F0B, 0xC9FE813A274D60B5, 0x42F59108E3BCD7A6});

constinit const GostParamSet Gost28147_CryptoProParamSetA =
    kboxinit({0xBAF50CE8623917D4, 0x1D297A608C45F3BE, 0x3ADC120B75948FE6, 0xB5198DF0E423C7A6,
              0xE7ACD13902B4F856, 0xE462B3D8CF5A0719, 0x37E98AF0526CB4D1, 0x96328B17A4EFC0D5});

constinit const GostParamSet Gost28147_CryptoProParamSetB =
    kboxinit({0x04BE8371A296FD5C, 0x52AB91C374D06F8E, 0x83264DEBC17FA095, 0x27CF95AB140D68E3,
              0x750DB6123ACF4E98, 0xEC0A92DB758F3614, 0x012A4D5C973FB86E, 0x84B135092EACD67F});

constinit const GostParamSet Gost28147_CryptoProParamSetC =
    kboxinit({0x7405A2FEC61BD938, 0xA968DE20F35B41C7, 0xC9B18E247365A0FD, 0x8DB0451293CE6FA7,
              0x36015DA8B297EFC4, 0x825049FA37CD6E1B, 0x017DB4528EFC9A63, 0x1BC29D0F458EA763});

constinit const GostParamSet Gost28147_CryptoProParamSetD =
    kboxinit({0x1A68FB04C3597D2E, 0x306F1E92D8C4BA57, 0x80F325EB1A47C9D6, 0x0C89D2AB73654EF1,
              0x15ECA70D62B493F8, 0x1CB0FE65AD489372, 0xB634CFE27D805A91, 0xFC2A645079ED1B83});

// Not a key for data: cryptopro_key_meshing decrypts it under the current key to get the next one.
constinit const std::array<uint8_t, kGostKeySize> CryptoProKeyMeshingKey = {
    0x69, 0x00, 0x72, 0x22, 0x64, 0xC9, 0x04, 0x23, 0x8D, 0x3A, 0xDB, 0x96, 0x46, 0xE9, 0x2A, 0xC4,
    0x18, 0xFE, 0xAC, 0x94, 0x00, 0xED, 0x07, 0x12, 0xC0, 0x86, 0xDC, 0xC2, 0xEF, 0x4C, 0xA9, 0x2B};

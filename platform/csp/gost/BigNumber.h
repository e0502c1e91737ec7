#pragma once

#include <openssl/bn.h>

#include "base/Bytes.h"
#include "platform/csp/Libcrypto.h"

namespace csp {

/// Wiped when it is released.
using BigNumber = LibcryptoPtr<BIGNUM, BN_clear_free>;
using BigNumberScratch = LibcryptoPtr<BN_CTX, BN_CTX_free>;

inline BigNumber NewNumber() {
  return BigNumber(Checked(BN_new()));
}

inline BigNumberScratch NewScratch() {
  return BigNumberScratch(Checked(BN_CTX_new()));
}

inline BigNumber NumberFromHex(const char* digits) {
  BIGNUM* number = nullptr;
  Checked(BN_hex2bn(&number, digits));
  return BigNumber(number);
}

/// `bytes` has its least significant byte first.
inline BigNumber NumberFromBytes(ByteView bytes) {
  BigNumber number(Checked(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr)));
  BN_set_flags(number.get(), BN_FLG_CONSTTIME);
  return number;
}

/// Fills `bytes`, least significant byte first.
inline void StoreNumber(const BigNumber& number, std::span<uint8_t> bytes) {
  Checked(BN_bn2lebinpad(number.get(), bytes.data(), static_cast<int>(bytes.size())) >= 0);
}

}  // namespace csp

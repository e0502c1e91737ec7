/*
 * Wraps one GOST key under another and checks it on the way back. The wrapped form is the key
 * encrypted under the KEK, followed by a MAC over the plain key that starts from the UKM. Both
 * sides must therefore use the same parameter set, KEK and UKM.
 */
#include "platform/csp/gost/GostKeyWrap.h"

#include <openssl/crypto.h>

#include "crypto/primitives/GostDiversification.h"

namespace csp {

SecretBytes DiversifyKek(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm) {
  SecretBytes key(kek.begin(), kek.end());
  // Eight rounds, one per UKM byte. Each encrypts the key under itself, in place, so the cipher
  // and the IV must be made anew from the previous round's result, and the order of the bytes
  // matters.
  for (const uint8_t selector : ukm) {
    const GostCipherContext cipher(paramSet, GostKeyView(key));
    GostBlock iv = DiversificationIv(GostKeyView(key), selector);
    gost_enc_cfb_of_key(cipher, iv, GostKeyView(key), key.data());
    Wipe(iv.data(), iv.size());
  }
  return key;
}

WrappedGostKey WrapGostKey(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm,
                           GostKeyView key) {
  const GostCipherContext cipher(paramSet, kek);
  WrappedGostKey wrapped;
  gost_enc(cipher, key, wrapped.data());
  std::ranges::copy(gost_mac_iv_of_key(cipher, ukm, key), wrapped.begin() + kGostKeySize);
  return wrapped;
}

std::optional<SecretBytes> UnwrapGostKey(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm,
                                         ByteView wrapped) {
  if (wrapped.size() != std::tuple_size_v<WrappedGostKey>) return std::nullopt;
  const GostCipherContext cipher(paramSet, kek);
  SecretBytes key(kGostKeySize);
  // Decryption has to come first because the MAC covers the plain key. Until the comparison
  // succeeds, the result is not handed out.
  gost_dec(cipher, wrapped.first(kGostKeySize), key.data());
  const GostMac mac = gost_mac_iv_of_key(cipher, ukm, GostKeyView(key));
  if (CRYPTO_memcmp(mac.data(), &wrapped[kGostKeySize], mac.size()) != 0) return std::nullopt;
  return key;
}

}  // namespace csp

/*
 * Builds a libcrypto DSA key from a certificate's key info and verifies with it. The domain
 * parameters come from the algorithm field and the public value from the key bits; both must be
 * present in the expected form, or the import yields null. Verification itself is the path that
 * EvpKey offers for a digest.
 */
#include "platform/csp/keys/DsaKey.h"

#include <openssl/core_names.h>

#include "base/Oids.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/keys/EvpKey.h"
#include "platform/csp/keys/PublicKeyInfo.h"

namespace csp {
namespace {

/// Of r, and of s.
constexpr size_t kHalfSize = 20;

class DsaPublicKey final : public PublicKey {
 public:
  explicit DsaPublicKey(EvpKey key) : key_(std::move(key)) {}

  bool Verify(ALG_ID hash, ByteView digest, ByteView signature) const override {
    const LibcryptoScope scope;
    return VerifyWithEvpKey(key_.get(), hash, digest, signature);
  }

  // Turns the fixed form, 20 bytes of r and 20 of s with the least significant byte first, into a
  // DER SEQUENCE of two INTEGERs. Any length but 40 gives an empty result.
  Bytes CarriedForm(ByteView signature) const override {
    if (signature.size() != 2 * kHalfSize) return {};
    return ber::WriteElement(ber::kSequence, {WriteInteger(Reversed(signature.first(kHalfSize))),
                                              WriteInteger(Reversed(signature.last(kHalfSize)))});
  }

 private:
  EvpKey key_;
};

}  // namespace

PublicKeyPtr ImportDsaPublicKey(const CERT_PUBLIC_KEY_INFO& info) {
  if (!IsKeyOf(info, oid::kDsa)) return nullptr;
  // In the order p, q, g. Absent parameters, or any count but three, leave this empty and the key
  // is refused.
  const auto parameters = ReadIntegers(info.Algorithm.Parameters, 3);
  const auto value = ber::ReadElement(info.PublicKey.bytes);
  if (parameters.empty() || !value || value->tag != ber::kInteger) return nullptr;

  const KeyNumber numbers[] = {{OSSL_PKEY_PARAM_FFC_P, parameters[0]},
                               {OSSL_PKEY_PARAM_FFC_Q, parameters[1]},
                               {OSSL_PKEY_PARAM_FFC_G, parameters[2]},
                               {OSSL_PKEY_PARAM_PUB_KEY, value->content}};
  const LibcryptoScope scope;
  EvpKey key = MakeEvpKey("DSA", EVP_PKEY_PUBLIC_KEY, numbers);
  return key ? std::make_shared<DsaPublicKey>(std::move(key)) : nullptr;
}

}  // namespace csp

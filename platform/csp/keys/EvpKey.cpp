/*
 * Wraps the EVP calls for building keys, reading their numbers and starting operations. Key
 * numbers enter and leave with the most significant byte first, and MakeEvpKey converts them to
 * the native order that libcrypto's parameters use. A refusal by libcrypto mostly surfaces as a
 * null pointer or false, whereas ReadKeyNumber passes its result through Checked.
 */
#include "platform/csp/keys/EvpKey.h"

#include <openssl/params.h>

#include <bit>

#include "platform/csp/keys/Digest.h"

namespace csp {

EvpKey MakeEvpKey(const char* algorithm, int selection, std::span<const KeyNumber> numbers) {
  // The parameters hold pointers into these buffers, not copies, so the buffers have to live until
  // EVP_PKEY_fromdata has returned.
  std::vector<SecretBytes> nativeValues;
  nativeValues.reserve(numbers.size());
  std::vector<OSSL_PARAM> params;
  for (const auto& [name, value] : numbers) {
    if (value.empty()) return nullptr;
    SecretBytes& native = nativeValues.emplace_back(value.begin(), value.end());
    // On a little-endian machine the value 01 00 01 stays the same, while 12 34 must become 34 12.
    if constexpr (std::endian::native == std::endian::little) std::ranges::reverse(native);
    params.push_back(OSSL_PARAM_construct_BN(name, native.data(), native.size()));
  }
  params.push_back(OSSL_PARAM_construct_end());

  const EvpOperation import(EVP_PKEY_CTX_new_from_name(nullptr, algorithm, nullptr));
  EVP_PKEY* key = nullptr;
  const bool made = import && EVP_PKEY_fromdata_init(import.get()) == 1 &&
                    EVP_PKEY_fromdata(import.get(), &key, selection, params.data()) == 1;
  return EvpKey(made ? key : nullptr);
}

SecretBytes ReadKeyNumber(const EVP_PKEY* key, const char* name) {
  BIGNUM* read = nullptr;
  Checked(EVP_PKEY_get_bn_param(key, name, &read));
  // With a null pointer passed in, EVP_PKEY_get_bn_param allocates the number, and it is ours to
  // free. It may be a private one, hence the clearing free.
  const LibcryptoPtr<BIGNUM, BN_clear_free> number(read);
  SecretBytes value(static_cast<size_t>(BN_num_bytes(read)));
  BN_bn2bin(read, value.data());
  return value;
}

EvpOperation StartOperation(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*)) {
  EvpOperation operation(key ? EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr) : nullptr);
  if (!operation || init(operation.get()) != 1) return nullptr;
  return operation;
}

EvpOperation StartSignatureOperation(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*), ALG_ID hash) {
  const EVP_MD* function = ShaFunction(hash);
  EvpOperation operation = StartOperation(key, init);
  // The hash can be set only once the operation has been initialised, so this follows
  // StartOperation. A hash outside the SHA table, such as CALG_GOST_HASH, ends in null.
  if (!function || !operation || EVP_PKEY_CTX_set_signature_md(operation.get(), function) != 1)
    return nullptr;
  return operation;
}

bool VerifyWithEvpKey(EVP_PKEY* key, ALG_ID hash, ByteView digest, ByteView signature) {
  const EvpOperation operation = StartSignatureOperation(key, EVP_PKEY_verify_init, hash);
  return operation && EVP_PKEY_verify(operation.get(), signature.data(), signature.size(), digest.data(),
                                      digest.size()) == 1;
}

}  // namespace csp

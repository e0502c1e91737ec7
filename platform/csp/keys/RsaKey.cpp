/*
 * Signs, verifies, encrypts and decrypts with RSA keys through libcrypto. A public key is kept as
 * its two numbers and becomes an EVP_PKEY anew for each operation, while a private key holds one
 * EVP_PKEY from Generate or Load onwards. Save and Load share the field order of kSavedNumbers.
 * Encrypt, Sign and Decrypt start an operation and hand it to Apply, which runs it.
 */
#include "platform/csp/keys/RsaKey.h"

#include <openssl/core_names.h>
#include <openssl/rsa.h>

#include "base/Oids.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/keys/PublicKeyInfo.h"
#include "platform/csp/storage/Fields.h"

// Every operation here uses libcrypto's default padding, which is that of PKCS #1 v1.5.

namespace csp {
namespace {

constexpr char kAlgorithm[] = "RSA";

/// The fields of a saved key, in the order of RSAPrivateKey (RFC 8017 A.1.2).
constexpr std::array kSavedNumbers = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                                      OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                                      OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                      OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};

/// With an exponent of 1 a padded digest would be its own signature.
bool IsOddAboveOne(ByteView number) {
  // The last byte is the least significant, so it alone decides parity: 03 and 01 00 01 (65537)
  // pass, 01 and 02 do not.
  return !number.empty() && number.back() % 2 == 1 && (number.size() > 1 || number.back() > 1);
}

size_t ModulusSize(const EVP_PKEY* key) {
  return static_cast<size_t>(EVP_PKEY_get_size(key));
}

/// Runs EVP_PKEY_sign, _encrypt or _decrypt, which all give at most the modulus's size.
template <class Output, class Step>
std::optional<Output> Apply(const EvpOperation& operation, Step step, ByteView input) {
  if (!operation) return std::nullopt;
  // The size goes in as the room in the output and comes back as the length written. For a
  // 2048-bit key the buffer starts at 256 bytes, and a decryption then shrinks it to the length of
  // the plaintext.
  size_t size = ModulusSize(EVP_PKEY_CTX_get0_pkey(operation.get()));
  Output output(size);
  if (step(operation.get(), output.data(), &size, input.data(), input.size()) != 1) return std::nullopt;
  output.resize(size);
  return output;
}

}  // namespace

std::shared_ptr<const RsaPublicKey> RsaPublicKey::Import(const CERT_PUBLIC_KEY_INFO& info) {
  if (!IsKeyOf(info, oid::kRsa)) return nullptr;
  const auto numbers = ReadIntegers(info.PublicKey.bytes, 2);
  // One test suits both numbers: a product of odd primes is odd, and an even exponent would have
  // no inverse to decrypt or sign with.
  if (numbers.empty() || !std::ranges::all_of(numbers, IsOddAboveOne)) return nullptr;
  return std::make_shared<RsaPublicKey>(numbers[0], numbers[1]);
}

EvpKey RsaPublicKey::ToEvpKey() const {
  const KeyNumber numbers[] = {{OSSL_PKEY_PARAM_RSA_N, modulus_}, {OSSL_PKEY_PARAM_RSA_E, exponent_}};
  return MakeEvpKey(kAlgorithm, EVP_PKEY_PUBLIC_KEY, numbers);
}

bool RsaPublicKey::Verify(ALG_ID hash, ByteView digest, ByteView signature) const {
  const LibcryptoScope scope;
  return VerifyWithEvpKey(ToEvpKey().get(), hash, digest, signature);
}

std::optional<Bytes> RsaPublicKey::Encrypt(ByteView plaintext) const {
  const LibcryptoScope scope;
  // The temporary key lives until the end of the full expression, so it outlasts the operation
  // that Apply runs on it.
  return Apply<Bytes>(StartOperation(ToEvpKey().get(), EVP_PKEY_encrypt_init), EVP_PKEY_encrypt, plaintext);
}

PrivateKeyPtr RsaPrivateKey::Generate(uint32_t /*keySpec*/, uint32_t bits) {
  if (bits == 0) bits = kRsaDefaultBits;
  // The check follows the default, so a request for 0 bits is judged as 2048.
  if (bits < kRsaMinBits || bits > kRsaMaxBits) return nullptr;
  const LibcryptoScope scope;
  EvpKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, kAlgorithm, size_t{bits}));
  return key ? std::make_shared<RsaPrivateKey>(std::move(key)) : nullptr;
}

PrivateKeyPtr RsaPrivateKey::Load(ByteView saved) {
  const auto values = SplitFields<kSavedNumbers.size()>(saved);
  if (!values) return nullptr;
  std::vector<KeyNumber> numbers;
  // Field i takes the name at kSavedNumbers[i]. Reordering that array would give the numbers of
  // keys already saved the wrong names.
  for (size_t i = 0; i < values->size(); ++i) numbers.push_back({kSavedNumbers[i], (*values)[i]});
  const LibcryptoScope scope;
  EvpKey key = MakeEvpKey(kAlgorithm, EVP_PKEY_KEYPAIR, numbers);
  return key ? std::make_shared<RsaPrivateKey>(std::move(key)) : nullptr;
}

SecretBytes RsaPrivateKey::Save() const {
  SecretBytes saved;
  for (const char* name : kSavedNumbers) AppendField(saved, ReadKeyNumber(key_.get(), name));
  return saved;
}

Bytes RsaPrivateKey::EncodePublicKey() const {
  const auto integer = [&](const char* name) { return WriteInteger(ReadKeyNumber(key_.get(), name)); };
  const Bytes key =
      ber::WriteElement(ber::kSequence, {integer(OSSL_PKEY_PARAM_RSA_N), integer(OSSL_PKEY_PARAM_RSA_E)});
  // The algorithm identifier of an RSA key carries an explicit NULL as its parameters, not an
  // absent field.
  return EncodePublicKeyInfo({{oid::kRsa, ber::kNullElement}, {key, 0}});
}

size_t RsaPrivateKey::SignatureSize() const {
  // An RSA signature is as long as the modulus, for example 256 bytes for 2048 bits, so the size
  // is known without signing.
  return ModulusSize(key_.get());
}

std::optional<Bytes> RsaPrivateKey::Sign(ALG_ID hash, ByteView digest) const {
  const LibcryptoScope scope;
  return Apply<Bytes>(StartSignatureOperation(key_.get(), EVP_PKEY_sign_init, hash), EVP_PKEY_sign, digest);
}

std::optional<SecretBytes> RsaPrivateKey::Decrypt(ByteView ciphertext) const {
  const LibcryptoScope scope;
  const EvpOperation operation = StartOperation(key_.get(), EVP_PKEY_decrypt_init);
  if (!operation) return std::nullopt;
  // From version 3.2 on, libcrypto would answer bad padding with a random value, which a wrong key would turn
  // into garbage that looks like success. Older versions ignore the parameter.
  unsigned int off = 0;
  const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_uint("implicit-rejection", &off), OSSL_PARAM_END};
  // This has to come after the init call, since the context takes parameters for an operation that
  // has begun, and before Apply runs the decryption.
  if (EVP_PKEY_CTX_set_params(operation.get(), parameters) != 1) return std::nullopt;
  return Apply<SecretBytes>(operation, EVP_PKEY_decrypt, ciphertext);
}

}  // namespace csp

/*
 * Encrypts a secret under a PIN and opens it again, with PBKDF2 to derive the key and AES-256-GCM
 * to encrypt and authenticate. The sealed form is a row of five fields: rounds, salt, nonce,
 * ciphertext and tag. Opening therefore needs only the PIN and the same context that was given
 * when sealing.
 */
#include "platform/csp/storage/PinProtection.h"

#include <openssl/evp.h>

#include "platform/csp/Libcrypto.h"
#include "platform/csp/keys/Digest.h"
#include "platform/csp/storage/Fields.h"

namespace csp {
namespace {

// Serves both as the count for sealing and as the least that OpenWithPin accepts, so raising it
// alone shuts out what was sealed with the lower number.
constexpr uint32_t kRounds = 600'000;
/// Leaves room to raise the rounds, yet no file can keep us busy for hours.
constexpr uint32_t kMaxRounds = 100 * kRounds;
constexpr size_t kSaltSize = 16;
constexpr size_t kKeySize = 32;
// This is GCM's default nonce length in libcrypto, so the cipher needs no call to set it.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// The same PIN, salt and rounds give the same key, which is why the salt and rounds are stored
// beside the ciphertext. kMaxRounds is 60,000,000, which fits the cast to int.
SecretBytes DeriveKey(ByteView pin, ByteView salt, uint32_t rounds) {
  SecretBytes key(kKeySize);
  Checked(PKCS5_PBKDF2_HMAC(AsText(pin).data(), static_cast<int>(pin.size()), salt.data(),
                            static_cast<int>(salt.size()), static_cast<int>(rounds),
                            Checked(ShaFunction(CALG_SHA_256)), kKeySize, key.data()));
  return key;
}

// Handles one message: construct, Transform, then MakeTag when encrypting or HasTag when
// decrypting. Either of these finishes the cipher, so no data may follow.
class Gcm {
 public:
  enum Direction { kDecrypt = 0, kEncrypt = 1 };

  Gcm(Direction direction, ByteView key, ByteView nonce, ByteView context)
      : cipher_(Checked(EVP_CIPHER_CTX_new())) {
    Checked(
        EVP_CipherInit_ex2(cipher_.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), direction, nullptr));
    // Without an output buffer the bytes are authenticated but not encrypted, and GCM takes such
    // data only before the message itself.
    Update(context, nullptr);
  }

  SecretBytes Transform(ByteView input) {
    SecretBytes output(input.size());
    Update(input, output.data());
    return output;
  }

  Bytes MakeTag() {
    Bytes tag(kTagSize);
    Checked(Finish() && EVP_CIPHER_CTX_ctrl(cipher_.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, tag.data()) == 1);
    return tag;
  }

  // The expected tag has to be set before Finish, which does the comparison. The size is checked
  // first because libcrypto is told to read kTagSize bytes.
  bool HasTag(Bytes tag) {
    return tag.size() == kTagSize &&
           EVP_CIPHER_CTX_ctrl(cipher_.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) == 1 && Finish();
  }

 private:
  void Update(ByteView input, uint8_t* output) {
    if (input.empty()) return;
    int written = 0;
    Checked(EVP_CipherUpdate(cipher_.get(), output, &written, input.data(), static_cast<int>(input.size())));
  }

  // GCM holds back no bytes, so `rest` stays unused; when decrypting, the result is the verdict on
  // the tag.
  bool Finish() {
    uint8_t rest[EVP_MAX_BLOCK_LENGTH];
    int written = 0;
    return EVP_CipherFinal_ex(cipher_.get(), rest, &written) == 1;
  }

  LibcryptoPtr<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> cipher_;
};

}  // namespace

SecretBytes SealWithPin(ByteView secret, ByteView pin, ByteView context) {
  const LibcryptoScope scope;
  Bytes salt(kSaltSize);
  Bytes nonce(kNonceSize);
  FillRandom(salt);
  FillRandom(nonce);
  Gcm gcm(Gcm::kEncrypt, DeriveKey(pin, salt, kRounds), nonce, context);
  // A statement of its own, because the ciphertext must be complete before MakeTag finishes the
  // cipher.
  const SecretBytes ciphertext = gcm.Transform(secret);
  return JoinFields({NumberField(kRounds), salt, nonce, ciphertext, gcm.MakeTag()});
}

std::optional<SecretBytes> OpenWithPin(ByteView sealed, ByteView pin, ByteView context) {
  const auto fields = SplitFields<5>(sealed);
  if (!fields) return std::nullopt;
  const auto& [roundsField, salt, nonce, ciphertext, tag] = *fields;
  const auto rounds = FieldNumber<uint32_t>(roundsField);
  // Runs before the key is derived, so a stored count cannot demand unbounded work. The nonce
  // length matters because Gcm passes on only a pointer, from which libcrypto reads 12 bytes.
  if (rounds < kRounds || rounds > kMaxRounds || salt.size() != kSaltSize || nonce.size() != kNonceSize) {
    return std::nullopt;
  }

  const LibcryptoScope scope;
  Gcm gcm(Gcm::kDecrypt, DeriveKey(pin, salt, rounds), nonce, context);
  SecretBytes secret = gcm.Transform(ciphertext);
  // The decrypted bytes are not handed out until the tag matches. A wrong PIN, another context and
  // altered ciphertext all end here with the same empty result.
  if (!gcm.HasTag(ToBytes(tag))) return std::nullopt;
  return secret;
}

}  // namespace csp

/*
 * Encrypts and decrypts envelope content, with GOST 28147 in CFB mode or with AES and triple DES
 * in CBC mode. An algorithm identifier is first turned into a `CipherSetup`, which knows the key
 * length and holds the IV, and adding a key then starts the cipher. Encryption builds an
 * identifier with a fresh IV and reads it back on the same path as decryption, so both sides
 * interpret the parameters alike. Content then goes through `Update` any number of times and
 * through `Finish` once at the end.
 */
#include "platform/csp/envelope/ContentCipher.h"

#include <openssl/evp.h>

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/ber/Tlv.h"
#include "asn1/cms/GostEnvelopeFormat.h"
#include "base/Oids.h"
#include "crypto/primitives/GostCfb.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/gost/GostCipherParams.h"

namespace csp {
namespace {

// Bounds the buffer to 65536 + 16 bytes and keeps each length within the int that EVP takes.
constexpr size_t kMaxPieceSize = size_t{64} * 1024;

enum class Direction { Encrypt, Decrypt };

class GostContentCipher final : public ContentCipher {
 public:
  GostContentCipher(const GostParamSet& paramSet, ByteView key, ByteView iv, Direction direction)
      : cipher_(paramSet, GostKeyView(key), GostBlockView(iv)), direction_(direction) {}

  // CFB gives out as many bytes as it takes in, so no block is held back and there is no padding
  // to check.
  bool Finish(const ByteSink&) override { return true; }

 private:
  size_t Process(ByteView input, uint8_t* output) override {
    if (direction_ == Direction::Encrypt) {
      cipher_.Encrypt(input, output);
    } else {
      cipher_.Decrypt(input, output);
    }
    return input.size();
  }

  GostCfb cipher_;
  Direction direction_;
};

class CbcContentCipher final : public ContentCipher {
 public:
  CbcContentCipher(const EVP_CIPHER* cipher, ByteView key, ByteView iv, Direction direction) {
    const LibcryptoScope scope;
    // EVP leaves padding on by default. Encryption therefore adds at least one byte, and 32 bytes
    // of content become 48 under AES.
    Checked(EVP_CipherInit_ex(context_.get(), cipher, nullptr, key.data(), iv.data(),
                              direction == Direction::Encrypt));
  }

  bool Finish(const ByteSink& output) override {
    const LibcryptoScope scope;
    std::array<uint8_t, kMaxBlockSize> block;
    int size = 0;
    // While decrypting, this fails on an incomplete last block or bad padding. That depends on the
    // input, so it is answered with false and not passed to `Checked`.
    if (!EVP_CipherFinal_ex(context_.get(), block.data(), &size)) return false;
    if (size > 0) output(std::span(block).first(size));
    return true;
  }

 private:
  size_t Process(ByteView input, uint8_t* output) override {
    int size = 0;
    // The size written can differ from the size read: 15 bytes held from before and a piece of one
    // byte give 16, while a first piece of 15 gives none.
    Checked(EVP_CipherUpdate(context_.get(), output, &size, input.data(), static_cast<int>(input.size())));
    return size;
  }

  LibcryptoPtr<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context_{Checked(EVP_CIPHER_CTX_new())};
};

/// A cipher whose parameters are its IV as an OCTET STRING (RFC 3565 4.1, RFC 3370 5.1).
struct CbcAlgorithm {
  std::string_view oid;
  // A function and not its result, because the EVP getters cannot be called in a constant
  // expression.
  const EVP_CIPHER* (*cipher)();
  // False for a cipher that is accepted in received envelopes but not chosen for new ones.
  bool isWritten;
};

constexpr CbcAlgorithm kCbcAlgorithms[] = {
    {oid::kAes128Cbc, EVP_aes_128_cbc, true},
    {oid::kAes192Cbc, EVP_aes_192_cbc, true},
    {oid::kAes256Cbc, EVP_aes_256_cbc, true},
    {oid::kTripleDesCbc, EVP_des_ede3_cbc, false},
};

const CbcAlgorithm* FindCbcAlgorithm(std::string_view oid) {
  const auto* found = std::ranges::find(kCbcAlgorithms, oid, &CbcAlgorithm::oid);
  return found == std::end(kCbcAlgorithms) ? nullptr : found;
}

/// A cipher with its parameters, which lacks only the key.
struct CipherSetup {
  // `start` does not compare the key with this size, so its callers must supply exactly this many
  // bytes.
  size_t keySize;
  std::function<std::unique_ptr<ContentCipher>(ByteView key, Direction)> start;
};

std::optional<CipherSetup> GostSetupOf(const GostContentParameters& parameters) {
  const GostParamSet* paramSet = FindGostCipherParams(parameters.encryptionParamSet);
  if (!paramSet) return std::nullopt;
  // The IV is copied, because the closure may be called after `parameters` is gone.
  return CipherSetup{kGostKeySize, [paramSet, iv = parameters.iv](ByteView key, Direction direction) {
                       return std::make_unique<GostContentCipher>(*paramSet, key, iv, direction);
                     }};
}

std::optional<CipherSetup> CbcSetupOf(const EVP_CIPHER* cipher, ByteView parameters) {
  const auto iv = ber::ReadElement(parameters);
  // EVP reads the IV through a bare pointer, so its length must be right before it gets there: 16
  // bytes for AES, 8 for triple DES.
  if (!iv || iv->tag != ber::kOctetString || std::ssize(iv->content) != EVP_CIPHER_get_iv_length(cipher))
    return std::nullopt;
  const size_t keySize = EVP_CIPHER_get_key_length(cipher);
  return CipherSetup{keySize, [cipher, iv = ToBytes(iv->content)](ByteView key, Direction direction) {
                       return std::make_unique<CbcContentCipher>(cipher, key, iv, direction);
                     }};
}

std::optional<CipherSetup> SetupOf(const AlgorithmIdentifier& algorithm) {
  // An identifier that is not read as GOST goes on to the CBC table, and one found in neither has
  // no setup.
  if (const auto gost = GostContentParametersOf(algorithm)) return GostSetupOf(*gost);
  const CbcAlgorithm* cbc = FindCbcAlgorithm(OidText(algorithm.algorithm));
  return cbc ? CbcSetupOf(cbc->cipher(), ParametersOf(algorithm)) : std::nullopt;
}

Bytes RandomIv(size_t size) {
  Bytes iv(size);
  FillRandom(iv);
  return iv;
}

/// Empty for a cipher that we do not write.
AsnObject<AlgorithmIdentifier> AlgorithmWithFreshIv(std::string_view cipherOid) {
  if (cipherOid == oid::kGost28147)
    return MakeGostContentAlgorithm({RandomIv(kGostBlockSize), oid::kGostCipherSetA});
  const CbcAlgorithm* cbc = FindCbcAlgorithm(cipherOid);
  if (!cbc || !cbc->isWritten) return {};
  return MakeAlgorithm(
      cipherOid, ber::WriteElement(ber::kOctetString, RandomIv(EVP_CIPHER_get_iv_length(cbc->cipher()))));
}

}  // namespace

void ContentCipher::Update(ByteView input, const ByteSink& output) {
  while (!input.empty()) {
    const ByteView piece = input.first(std::min(input.size(), kMaxPieceSize));
    // The buffer grows but does not shrink, so later pieces reuse it. The spare block is for bytes
    // held from an earlier piece.
    buffer_.resize(std::max(buffer_.size(), piece.size() + kMaxBlockSize));
    const size_t size = Process(piece, buffer_.data());
    // `output` sees a view of the buffer, which the next piece overwrites, so it must use or copy
    // the bytes before it returns. An input of 150000 bytes is processed as 65536, 65536 and
    // 18928.
    if (size > 0) output(std::span(buffer_).first(size));
    input = input.subspan(piece.size());
  }
}

std::optional<ContentEncryption> StartContentEncryption(std::string_view cipherOid) {
  auto algorithm = AlgorithmWithFreshIv(cipherOid);
  if (!algorithm) return std::nullopt;
  // Whatever `AlgorithmWithFreshIv` writes, `SetupOf` must be able to read. A cipher added to one
  // but not the other would raise here.
  const CipherSetup setup = SetupOf(*algorithm).value();
  SecretBytes key(setup.keySize);
  FillRandom(key);
  auto cipher = setup.start(key, Direction::Encrypt);
  return ContentEncryption{std::move(key), std::move(algorithm), std::move(cipher)};
}

bool CanDecryptContent(const AlgorithmIdentifier& algorithm) {
  // Needs no key, so a decoder can refuse an envelope before one has been supplied.
  return SetupOf(algorithm).has_value();
}

std::unique_ptr<ContentCipher> StartContentDecryption(const AlgorithmIdentifier& algorithm, ByteView key) {
  const auto setup = SetupOf(algorithm);
  // The key comes out of the envelope with its length unchecked, and EVP would read as many bytes
  // as the cipher needs. For AES-256, a key of 16 bytes gives null here.
  if (!setup || key.size() != setup->keySize) return nullptr;
  return setup->start(key, Direction::Decrypt);
}

}  // namespace csp

#pragma once

#include <memory>
#include <optional>

#include "asn1/AsnObject.h"
#include "base/Secret.h"

namespace csp {

/// Encrypts or decrypts the content of one envelope.
class ContentCipher {
 public:
  virtual ~ContentCipher() = default;

  /// Passes the result to `output` in pieces of a bounded size; a block cipher holds its last block back.
  void Update(ByteView input, const ByteSink& output);

  /// False when decrypted content does not end in whole blocks with good padding.
  [[nodiscard]] virtual bool Finish(const ByteSink& output) = 0;

 protected:
  /// The largest block of any cipher.
  static constexpr size_t kMaxBlockSize = 16;

 private:
  /// `output` has room for a block more than `input`. Returns the number of bytes written.
  virtual size_t Process(ByteView input, uint8_t* output) = 0;

  Bytes buffer_;
};

/// A fresh key and IV, with the cipher that encrypts under them.
struct ContentEncryption {
  SecretBytes key;
  AsnObject<AlgorithmIdentifier> algorithm;
  std::unique_ptr<ContentCipher> cipher;
};

/// Nothing for a cipher that we do not write.
std::optional<ContentEncryption> StartContentEncryption(std::string_view cipherOid);

/// Whether we read content under this algorithm and its parameters.
bool CanDecryptContent(const AlgorithmIdentifier& algorithm);

/// Null when we do not, or when `key` has not the cipher's length.
std::unique_ptr<ContentCipher> StartContentDecryption(const AlgorithmIdentifier& algorithm, ByteView key);

}  // namespace csp

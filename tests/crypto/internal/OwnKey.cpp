/*
 * Creates a key pair in a new container and lets OpenSSL certify its public half, while signatures
 * are made through the facade and verified at once.
 */
#include "tests/crypto/internal/OwnKey.h"

#include "crypto/facade/SignedBytes.h"
#include "tests/support/Pki.h"

OwnKey::OwnKey(const DeviceInfo& place, uint32_t keySpec)
    : device(place),
      publicKey(Common::GenCryptKeyPair(
          {place.provName, nullptr, place.containerName, place.pin, keySpec, 0, true})) {
  MustSucceed(static_cast<bool>(publicKey));
}

std::string OwnKey::PublicKeyFile() const {
  return ScratchFile(OpenSsl({"pkey -pubin -inform DER -in", TryEncode(*publicKey)}));
}

// A separate new key signs the certificate, and -force_pubkey puts this key's public half into it.
// The private key thus never leaves its container and no PIN is needed.
Bytes OwnKey::Certify() const {
  return OpenSsl({"x509 -new -subj /CN=Owner -outform DER -force_pubkey", PublicKeyFile(), "-key",
                  NewKeyFile(KeyKind::GostA)});
}

bool OwnKey::Signs(const wchar_t* pin) const {
  const Bytes data = SampleBytes(100);
  const auto signature = SignBytes(*publicKey, pin, data);
  if (!signature) return false;
  EXPECT_TRUE(VerifySignedBytes(*publicKey, data, {signature->algorithmOid, signature->value}));
  return true;
}

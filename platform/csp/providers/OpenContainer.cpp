/*
 * Keeps one handle's view of a container in step with its file, and holds the private key once it
 * is unlocked. The public methods take mutex_; Unlock and Store expect it to be held already.
 * Changes go through Store, which updates content_ after the file has accepted them. SetPin must
 * come before GenerateKey if the new key is to be sealed, and before UnlockedKey if the stored one
 * is.
 */
#include "platform/csp/providers/OpenContainer.h"

#include <openssl/crypto.h>

#include "platform/csp/storage/PinProtection.h"

namespace csp {

bool OpenContainer::SetPin(ByteView pin) {
  const std::lock_guard lock(mutex_);
  if (content_.keySpec != 0) {
    // A key stored without a PIN accepts whatever is given, and the value is not kept.
    if (!content_.hasPin) return true;
    // The lengths are compared first because CRYPTO_memcmp reads pin.size() bytes from both sides.
    // A wrong PIN fails here but leaves the key unlocked.
    if (key_) return pin.size() == pin_.size() && CRYPTO_memcmp(pin.data(), pin_.data(), pin.size()) == 0;
    if (!Unlock(pin)) return false;
  }
  pin_.assign(pin.begin(), pin.end());
  return true;
}

bool OpenContainer::Unlock(ByteView pin) {
  if (pin.empty()) return false;
  // Takes the same public key that GenerateKey gave to SealWithPin.
  const auto saved = OpenWithPin(content_.privateKey, pin, content_.publicKey);
  if (saved) key_ = provider_.loadKey(*saved);
  return key_ != nullptr;
}

bool OpenContainer::GenerateKey(uint32_t keySpec, uint32_t bits) {
  const std::lock_guard lock(mutex_);
  if (content_.keySpec != 0 || (keySpec != AT_KEYEXCHANGE && keySpec != AT_SIGNATURE)) return false;
  PrivateKeyPtr key = provider_.generateKey(keySpec, bits);
  if (!key) return false;

  ContainerContent fresh{.keySpec = keySpec,
                         .publicKey = key->EncodePublicKey(),
                         .hasPin = !pin_.empty(),
                         .privateKey = key->Save()};
  // Until this point the record holds the private key in the clear, so sealing has to precede
  // Store.
  if (fresh.hasPin) fresh.privateKey = SealWithPin(fresh.privateKey, pin_, fresh.publicKey);
  const bool stored = Store([&](ContainerContent& content) { content = std::move(fresh); });
  // Kept after the file is written, so a failed write leaves the handle without a key. A new key
  // needs no further unlocking.
  if (stored) key_ = std::move(key);
  return stored;
}

Bytes OpenContainer::PublicKeyInfo(uint32_t keySpec) const {
  const std::lock_guard lock(mutex_);
  return content_.keySpec == keySpec ? content_.publicKey : Bytes();
}

PrivateKeyPtr OpenContainer::UnlockedKey(uint32_t keySpec) {
  const std::lock_guard lock(mutex_);
  if (content_.keySpec != keySpec) return nullptr;
  // A key without a PIN is loaded on first use and then reused. One with a PIN stays null until
  // SetPin unlocks it.
  if (!key_ && !content_.hasPin) key_ = provider_.loadKey(content_.privateKey);
  return key_;
}

Bytes OpenContainer::Certificate() const {
  const std::lock_guard lock(mutex_);
  return content_.certificate;
}

bool OpenContainer::SetCertificate(ByteView certificate) {
  const std::lock_guard lock(mutex_);
  return Store([&](ContainerContent& content) { content.certificate = ToBytes(certificate); });
}

/// Changes the file only while it holds the key that this handle knows (or, like the handle, none).
bool OpenContainer::Store(const std::function<void(ContainerContent&)>& change) {
  // The change is applied to the content that Update supplies, not to content_, which then takes
  // over the result. On failure content_ stays as it was.
  auto updated = file_.Update(
      [&](ContainerContent& stored) {
        if (stored.publicKey != content_.publicKey) return false;
        change(stored);
        return true;
      },
      isNew_);
  if (updated) content_ = std::move(*updated);
  return updated.has_value();
}

}  // namespace csp

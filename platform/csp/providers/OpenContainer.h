#pragma once

#include <mutex>

#include "platform/csp/providers/Provider.h"
#include "platform/csp/storage/ContainerFile.h"

namespace csp {

/// A container as one handle sees it: its content when it was opened, the handle's own changes, and the key
/// once it is unlocked. Thread-safe.
class OpenContainer {
 public:
  /// `isNew`: the file may be missing, and the first change writes it.
  OpenContainer(const Provider& provider, ContainerFile file, ContainerContent content, bool isNew = false)
      : provider_(provider), file_(std::move(file)), isNew_(isNew), content_(std::move(content)) {}

  const std::string& Name() const { return file_.Name(); }

  /// As `CryptSetProvParam` says.
  bool SetPin(ByteView pin);

  /// Fails when the container has a key, even one that another process made a moment ago.
  bool GenerateKey(uint32_t keySpec, uint32_t bits);

  /// The DER SubjectPublicKeyInfo; empty without a key of this spec.
  Bytes PublicKeyInfo(uint32_t keySpec) const;

  /// Null without a key of this spec, and while it is locked.
  PrivateKeyPtr UnlockedKey(uint32_t keySpec);

  /// Empty when there is none.
  Bytes Certificate() const;
  bool SetCertificate(ByteView certificate);

 private:
  bool Unlock(ByteView pin);
  bool Store(const std::function<void(ContainerContent&)>& change);

  const Provider& provider_;
  const ContainerFile file_;
  const bool isNew_;

  mutable std::mutex mutex_;
  ContainerContent content_;
  /// The PIN for the key to come, or the one that unlocked `key_`.
  SecretBytes pin_;
  PrivateKeyPtr key_;
};

}  // namespace csp

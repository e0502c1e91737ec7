// A key container on disk: one file in the folder containers/<provider type> of the user.
#pragma once

#include <functional>

#include "platform/csp/storage/Folder.h"

namespace csp {

/// A container holds at most one key.
struct ContainerContent {
  /// 0 while there is no key.
  uint32_t keySpec = 0;
  /// The DER SubjectPublicKeyInfo.
  Bytes publicKey;
  bool hasPin = false;
  /// What `PrivateKey::Save` gave; sealed when there is a PIN.
  SecretBytes privateKey;
  Bytes certificate;
};

class ContainerFile {
 public:
  /// Touches no disk. Nothing for an empty name, and when the user has no home.
  static std::optional<ContainerFile> Named(uint32_t providerType, std::string name);

  /// The names of a provider's containers, sorted.
  static std::vector<std::string> List(uint32_t providerType);

  const std::string& Name() const { return name_; }

  /// Whether a new key may go here: there is no container of this name, or one without a key. A damaged
  /// file is no free place.
  bool IsFree() const;
  bool Delete() const;
  std::optional<ContainerContent> Read() const;

  /// Reads, changes and writes the container with no other writer in between; where `create`, a missing
  /// container is read as an empty one. Gives the new content; nothing, with the file as it was, when a step
  /// fails or `change` answers false.
  std::optional<ContainerContent> Update(const std::function<bool(ContainerContent&)>& change,
                                         bool create = false) const;

 private:
  ContainerFile(Folder folder, std::string name)
      : folder_(std::move(folder)), name_(std::move(name)), fileName_(EncodedName(name_)) {}

  Folder folder_;
  std::string name_;
  std::string fileName_;
};

}  // namespace csp

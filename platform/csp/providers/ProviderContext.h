// What lies behind the provider's handles.
#pragma once

#include <atomic>

#include "platform/csp/api/Holders.h"
#include "platform/csp/providers/OpenContainer.h"

namespace csp {

/// Behind an HCRYPTPROV. Thread-safe.
class ProviderContext {
 public:
  /// A verification context.
  static HCRYPTPROV_ptr Open(const Provider& provider);

  /// An existing container; empty when it cannot be read.
  static HCRYPTPROV_ptr Open(const Provider& provider, ContainerFile file);
  /// A new container, which is written whole with its key; until then the name stays free. It may take the
  /// place of one without a key. Empty when the name is taken.
  static HCRYPTPROV_ptr Create(const Provider& provider, ContainerFile file);

  void AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release();

  const Provider& Kind() const { return provider_; }

  /// Null in a verification context.
  OpenContainer* Container() { return container_ ? &*container_ : nullptr; }

  /// Null without a container's key of this spec, and while it is locked.
  PrivateKeyPtr UnlockedKey(uint32_t keySpec) {
    return container_ ? container_->UnlockedKey(keySpec) : nullptr;
  }

  /// The two enumerations of `CryptGetProvParam`.
  bool NextAlgorithm(uint32_t param, void* data, uint32_t* size, bool first);
  bool NextContainerName(void* data, uint32_t* size, bool first);

 private:
  explicit ProviderContext(const Provider& provider) : provider_(provider) {}
  ~ProviderContext() = default;

  const Provider& provider_;
  std::atomic<size_t> references_ = 1;
  std::optional<OpenContainer> container_;

  std::mutex enumerationMutex_;
  size_t nextAlgorithm_ = 0;
  std::vector<std::string> containerNames_;
  size_t nextContainer_ = 0;
  /// The names were read for a size query, and the enumeration that follows it must fit that size.
  bool namesAreMeasured_ = false;
};

/// Behind an HCRYPTKEY: an imported public key, or else the key of the provider's container.
struct KeyObject {
  HCRYPTPROV_ptr provider;
  PublicKeyPtr imported;
};

}  // namespace csp

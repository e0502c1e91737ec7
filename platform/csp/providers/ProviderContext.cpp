/*
 * Implements the CryptoAPI calls that acquire, count, query and release a provider handle, on top
 * of a reference-counted context. Acquiring looks up the provider, then makes either a
 * verification context without a container, or one that holds an existing or a new container.
 * Queries go from CryptGetProvParam to the context, whose two enumerations keep their positions
 * between calls under one mutex. Results leave through helpers that take the caller's buffer and
 * size.
 */
#include "platform/csp/providers/ProviderContext.h"

#include "platform/csp/CallerName.h"
#include "platform/csp/api/SizeConvention.h"

namespace csp {
namespace {

template <class Record>
bool DeliverRecord(const Record& record, void* data, uint32_t* size) {
  return Deliver({reinterpret_cast<const uint8_t*>(&record), sizeof record}, data, size);
}

/// Into a zeroed field; gives the length with the terminating zero.
template <size_t Capacity>
uint32_t CopyName(std::string_view name, char (&field)[Capacity]) {
  // `copy` writes no terminator, so the field must be zeroed beforehand, and one byte is kept back
  // for the zero. "DSA" gives 4; a name too long for the field is cut to Capacity - 1 characters.
  return static_cast<uint32_t>(name.copy(field, Capacity - 1) + 1);
}

// Any param other than PP_ENUMALGS is answered with the extended record; CryptGetProvParam lets
// just these two through.
bool DeliverAlgorithm(const Algorithm& algorithm, uint32_t param, void* data, uint32_t* size) {
  if (param == PP_ENUMALGS) {
    PROV_ENUMALGS entry{algorithm.id, algorithm.defaultBits};
    entry.dwNameLen = CopyName(algorithm.name, entry.szName);
    return DeliverRecord(entry, data, size);
  }
  PROV_ENUMALGS_EX entry{algorithm.id, algorithm.defaultBits, algorithm.minBits, algorithm.maxBits};
  entry.dwNameLen = CopyName(algorithm.name, entry.szName);
  entry.dwLongNameLen = CopyName(algorithm.longName, entry.szLongName);
  return DeliverRecord(entry, data, size);
}

}  // namespace

HCRYPTPROV_ptr ProviderContext::Open(const Provider& provider) {
  return HCRYPTPROV_ptr(new ProviderContext(provider));
}

HCRYPTPROV_ptr ProviderContext::Open(const Provider& provider, ContainerFile file) {
  // A provider without containers fails here before the disk is read. The content must be read
  // before `file` is moved into the container below.
  auto content = provider.HasContainers() ? file.Read() : std::nullopt;
  if (!content) return {};
  HCRYPTPROV_ptr context = Open(provider);
  context->container_.emplace(provider, std::move(file), std::move(*content));
  return context;
}

HCRYPTPROV_ptr ProviderContext::Create(const Provider& provider, ContainerFile file) {
  if (!provider.HasContainers() || !file.IsFree()) return {};
  HCRYPTPROV_ptr context = Open(provider);
  context->container_.emplace(provider, std::move(file), ContainerContent{}, true);
  return context;
}

void ProviderContext::Release() {
  // Only the call that takes the count from 1 to 0 deletes. The acquire-release order makes what
  // other threads did before their release visible to the deleting thread.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool ProviderContext::NextAlgorithm(uint32_t param, void* data, uint32_t* size, bool first) {
  const std::lock_guard lock(enumerationMutex_);
  if (first) nextAlgorithm_ = 0;
  if (nextAlgorithm_ == provider_.algorithms.size()) return false;
  if (!DeliverAlgorithm(provider_.algorithms[nextAlgorithm_], param, data, size)) return false;
  // A size query (null data) and a failed delivery both leave the position alone, so the caller
  // can ask again for the same algorithm with a large enough buffer.
  if (data) ++nextAlgorithm_;
  return true;
}

bool ProviderContext::NextContainerName(void* data, uint32_t* size, bool first) {
  const std::lock_guard lock(enumerationMutex_);
  if (first) {
    // The list is read anew unless this call follows a size query that began an enumeration. Say
    // that query found a longest name of 11 characters and announced 12 bytes: the next first
    // call, now with a buffer, keeps the same list, so a longer name created in between cannot
    // outgrow the buffer. That call also clears the flag, and a later first call with a buffer
    // lists again.
    if (!data || !namesAreMeasured_) containerNames_ = ContainerFile::List(provider_.type);
    namesAreMeasured_ = !data;
    nextContainer_ = 0;
  }
  if (!data) {
    // The size announced is that of the longest name plus its terminator, not of the next name, so
    // one buffer serves the whole enumeration. With no containers it is 1.
    size_t longest = 0;
    for (const std::string& name : containerNames_) longest = std::max(longest, name.size());
    return AnnounceSize(longest + 1, data, size);
  }
  // Also the result when no first call was made, since the list is then still empty.
  if (nextContainer_ == containerNames_.size()) return false;
  if (!DeliverText(containerNames_[nextContainer_], data, size)) return false;
  ++nextContainer_;
  return true;
}

}  // namespace csp

using namespace csp;

bool CryptEnumProvidersA(uint32_t index, uint32_t* type, char* name, uint32_t* size) {
  // An index past the table is how a caller's loop finds its end.
  if (!type || index >= Providers().size()) return false;
  const Provider& provider = Providers()[index];
  *type = provider.type;
  return DeliverText(std::string(provider.name), name, size);
}

bool CryptAcquireContextW(HCRYPTPROV* provider, const wchar_t* container, const wchar_t* providerName,
                          uint32_t type, uint32_t flags) {
  const Provider* kind = FindProvider(CallerName(providerName), type);
  if (!provider || !kind) return false;
  *provider = nullptr;
  // CRYPT_VERIFYCONTEXT consists of several bits, so the whole mask is compared; a plain test
  // would also accept a part of it. The container name is ignored in this mode.
  if ((flags & CRYPT_VERIFYCONTEXT) == CRYPT_VERIFYCONTEXT) {
    *provider = ProviderContext::Open(*kind).release();
    return true;
  }

  auto file = kind->HasContainers() ? ContainerFile::Named(type, CallerName(container)) : std::nullopt;
  if (!file) return false;
  // Deletion succeeds with the handle left null, so there is nothing to release. It is tested
  // before CRYPT_NEWKEYSET and wins when both flags are given.
  if (flags & CRYPT_DELETEKEYSET) return file->Delete();
  *provider = (flags & CRYPT_NEWKEYSET) ? ProviderContext::Create(*kind, std::move(*file)).release()
                                        : ProviderContext::Open(*kind, std::move(*file)).release();
  return *provider != nullptr;
}

void CryptContextAddRef(HCRYPTPROV provider) {
  if (provider) provider->AddReference();
}

void CryptReleaseContext(HCRYPTPROV provider) {
  if (provider) provider->Release();
}

bool CryptGetProvParam(HCRYPTPROV provider, uint32_t param, void* data, uint32_t* size, uint32_t flags) {
  if (!provider) return false;
  const bool first = flags & CRYPT_FIRST;
  switch (param) {
    case PP_ENUMALGS:
    case PP_ENUMALGS_EX:
      return provider->NextAlgorithm(param, data, size, first);
    case PP_ENUMCONTAINERS:
      return provider->NextContainerName(data, size, first);
    case PP_NAME:
      return DeliverText(std::string(provider->Kind().name), data, size);
    case PP_CONTAINER:
      // Fails in a verification context, which has no container to name.
      return provider->Container() && DeliverText(provider->Container()->Name(), data, size);
    case PP_PROVTYPE:
      return DeliverRecord(provider->Kind().type, data, size);
    default:
      return false;
  }
}

bool CryptSetProvParam(HCRYPTPROV provider, uint32_t param, ByteView value) {
  return provider && param == PP_SIGNATURE_PIN && provider->Container() &&
         provider->Container()->SetPin(value);
}

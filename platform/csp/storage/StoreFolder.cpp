#include "platform/csp/storage/StoreFolder.h"

#include <chrono>
#include <map>

#include "platform/csp/storage/Fields.h"

namespace csp {
namespace {

struct DatedEntry {
  /// Nanoseconds since 1970.
  uint64_t installed;
  StoreEntry entry;
};

uint64_t Now() {
  const std::chrono::nanoseconds now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(now.count());
}

std::optional<DatedEntry> Decode(ByteView content) {
  const auto fields = SplitFields<3>(content);
  if (!fields) return std::nullopt;
  const auto& [installed, der, property] = *fields;
  return DatedEntry{FieldNumber<uint64_t>(installed), {ToBytes(der), ToBytes(property)}};
}

/// Empty when there is none.
StoreEntry ReadEntry(const Folder& folder, const std::string& name, FileKind kind) {
  const auto content = folder.Read(name, kind);
  auto dated = content ? Decode(*content) : std::nullopt;
  return dated ? std::move(dated->entry) : StoreEntry();
}

}  // namespace

std::optional<StoreFolder> StoreFolder::Open(Location location, std::string_view name) {
  if (name.empty()) return std::nullopt;
  auto folder = Folder::At(location, "stores/" + EncodedName(name));
  if (!folder || !folder->IsReadable()) return std::nullopt;
  return StoreFolder(std::move(*folder));
}

std::vector<StoreEntry> StoreFolder::List(FileKind kind) const {
  std::multimap<uint64_t, StoreEntry> byDate;
  for (const SecretBytes& content : folder_.ReadAll(kind)) {
    if (auto dated = Decode(content)) byDate.emplace(dated->installed, std::move(dated->entry));
  }
  std::vector<StoreEntry> entries;
  for (auto& [installed, entry] : byDate) entries.push_back(std::move(entry));
  return entries;
}

bool StoreFolder::Put(FileKind kind, ByteView identity, ByteView der, ByteView property) const {
  const std::string name = HashedName(identity);
  const FolderWriter writer(folder_);
  const Bytes kept = property.empty() ? ReadEntry(folder_, name, kind).property : ToBytes(property);
  return writer.Write(name, kind, JoinFields({NumberField(Now()), der, kept}));
}

bool StoreFolder::Remove(FileKind kind, ByteView identity, ByteView der) const {
  const std::string name = HashedName(identity);
  const FolderWriter writer(folder_);
  return SameBytes(ReadEntry(folder_, name, kind).der, der) && writer.Remove(name, kind);
}

}  // namespace csp

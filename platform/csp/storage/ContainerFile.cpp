/*
 * Keeps each key container as one file, made of six fields inside the framing that Folder adds.
 * The caller's container name is turned into an encoded file name and is also stored in the file,
 * where listing finds it and reading compares it. Changes go through Update, which holds the
 * folder's writer lock from the read to the write.
 */
#include "platform/csp/storage/ContainerFile.h"

#include "platform/csp/storage/Fields.h"

namespace csp {
namespace {

constexpr FileKind kContainerKind = "key1";
// Must agree with the fields joined in Encode and with the names bound in Read, in number and in
// order.
constexpr size_t kFieldCount = 6;

std::optional<Folder> ContainerFolder(uint32_t providerType) {
  return Folder::At(Location::User, "containers/" + std::to_string(providerType));
}

// The name goes into the file because the file name holds only a hint and a hash, from which List
// could not recover it.
SecretBytes Encode(const std::string& name, const ContainerContent& content) {
  return JoinFields({AsBytes(name), NumberField(content.keySpec), content.publicKey,
                     NumberField<uint32_t>(content.hasPin), content.privateKey, content.certificate});
}

}  // namespace

std::optional<ContainerFile> ContainerFile::Named(uint32_t providerType, std::string name) {
  auto folder = ContainerFolder(providerType);
  if (!folder || name.empty()) return std::nullopt;
  return ContainerFile(std::move(*folder), std::move(name));
}

std::vector<std::string> ContainerFile::List(uint32_t providerType) {
  const auto folder = ContainerFolder(providerType);
  if (!folder) return {};
  std::vector<std::string> names;
  for (const SecretBytes& file : folder->ReadAll(kContainerKind)) {
    // A file that does not split into six fields is left out, and the rest are still listed.
    if (const auto fields = SplitFields<kFieldCount>(file)) names.emplace_back(AsText(fields->front()));
  }
  std::ranges::sort(names);
  return names;
}

bool ContainerFile::IsFree() const {
  // Read gives nothing both for a missing file and for a damaged one, so absence has to be settled
  // first. A damaged file then falls through to the answer false.
  if (!folder_.Holds(fileName_, kContainerKind)) return true;
  const auto content = Read();
  return content && content->keySpec == 0;
}

bool ContainerFile::Delete() const {
  return FolderWriter(folder_).Remove(fileName_, kContainerKind);
}

std::optional<ContainerContent> ContainerFile::Read() const {
  const auto file = folder_.Read(fileName_, kContainerKind);
  const auto fields = file ? SplitFields<kFieldCount>(*file) : std::nullopt;
  if (!fields) return std::nullopt;
  const auto& [name, keySpec, publicKey, hasPin, privateKey, certificate] = *fields;
  // A file copied or renamed to another container's file name is refused, since the name inside
  // still belongs to the first.
  if (AsText(name) != name_) return std::nullopt;
  return ContainerContent{.keySpec = FieldNumber<uint32_t>(keySpec),
                          .publicKey = ToBytes(publicKey),
                          .hasPin = FieldNumber<uint32_t>(hasPin) != 0,
                          .privateKey = SecretBytes(privateKey.begin(), privateKey.end()),
                          .certificate = ToBytes(certificate)};
}

std::optional<ContainerContent> ContainerFile::Update(const std::function<bool(ContainerContent&)>& change,
                                                      bool create) const {
  // The lock has to be taken before the read. Otherwise another writer could store a change in
  // between, and the write below would undo it.
  const FolderWriter writer(folder_);
  auto content = Read();
  // Only a file that is truly absent becomes an empty container; a damaged one still fails and is
  // not overwritten.
  if (!content && create && !folder_.Holds(fileName_, kContainerKind)) content.emplace();
  // `change` runs even when the lock was not obtained, and it is Write that then fails. Effects
  // that `change` has outside the content therefore do not show that anything was stored.
  if (!content || !change(*content) || !writer.Write(fileName_, kContainerKind, Encode(name_, *content))) {
    return std::nullopt;
  }
  return content;
}

}  // namespace csp

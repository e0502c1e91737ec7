#include "crypto/stores/ObjectFolder.h"

#include <sys/stat.h>

#include "base/AtomicFile.h"
#include "base/FileLock.h"
#include "base/FileTrust.h"
#include "crypto/CStore.h"
#include "runtime/files/NamedFile.h"
#include "runtime/files/Paths.h"
#include "runtime/files/Zorv_file.h"
#include "runtime/text/CodePages.h"
#include "runtime/text/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTop[] = "pkcs11";
constexpr char kLockFile[] = ".lock";
constexpr const char* kStandardStores[] = {"MY", "ROOT", "CA", "ADDRESSBOOK"};

std::optional<fs::path> RootFolder() {
  const auto root = CStore::pkcs11GetCertificatePath();
  if (!root) return std::nullopt;
  return fs::path(ToUtf8(*root));
}

bool MakeFolder(const fs::path& path) {
  return MakePrivateFolder(path);
}

bool IsFolderName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool IsObjectFile(const fs::directory_entry& entry) {
  std::error_code ignored;
  const std::string name = entry.path().filename();
  return entry.is_regular_file(ignored) && name != kLockFile &&
         !name.starts_with(AtomicFile::kTemporaryPrefix);
}

/// Also passed over when this process may not write it. The folder has been judged.
std::optional<Bytes> ReadObject(const std::wstring& path) {
  return LoadOwnFileFromTrustedFolder(ToUtf8(path), O_RDWR);
}

}  // namespace

bool ObjectFolder::CreateLayout() {
  const auto root = RootFolder();
  if (!root) return false;
  const fs::path top = *root / kTop;
  if (!MakeFolder(top)) return false;
  for (const char* kind : {kCerts, kCrls}) {
    if (!MakeFolder(top / kind)) return false;
    for (const char* store : kStandardStores) {
      if (!MakeFolder(top / kind / store)) return false;
    }
  }
  return true;
}

std::optional<ObjectFolder> ObjectFolder::Open(const char* kind, const std::wstring& store) {
  // Only the converted name can be judged. A name with what is no character names no store: dropping it
  // would lead another name, such as "ROOT", to that store's folder past its process cache.
  const std::optional<std::string> name = EncodeUtf8(store, WC_ERR_INVALID_CHARS);
  if (!name || !IsFolderName(*name)) return std::nullopt;
  const auto root = RootFolder();
  if (!root) return std::nullopt;
  return ObjectFolder(*root / kTop / kind / *name);
}

bool ObjectFolder::IsTrusted() const {
  return IsTrustworthyFolder(path_);
}

/// The paths of the object files; nothing when the folder could not be listed to its end.
std::optional<std::vector<std::wstring>> ObjectFolder::getNamesFromStore() const {
  std::vector<std::wstring> paths;
  std::error_code failure;
  for (fs::directory_iterator entry(path_, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (IsObjectFile(*entry)) paths.push_back(FromUtf8(entry->path().native()));
  }
  if (failure) return std::nullopt;
  return paths;
}

std::optional<std::vector<Bytes>> ObjectFolder::ReadAll() const {
  if (!IsTrusted()) return std::vector<Bytes>();
  // Without the lock file, or with something else in its place, the listing goes on unguarded.
  const FileLock lock(OpenLockFile(path_ / kLockFile, /*create=*/true), LOCK_SH);
  const auto paths = getNamesFromStore();
  if (!paths) return std::nullopt;
  std::vector<Bytes> contents;
  for (const std::wstring& path : *paths) {
    if (auto content = ReadObject(path)) contents.push_back(std::move(*content));
  }
  return contents;
}

bool ObjectFolder::Install(ByteView der, const Match& replaced) const {
  const FileLock lock = LockForChange();
  const auto old = lock.IsHeld() ? Matching(replaced) : std::nullopt;
  return old && WriteFileAtomically(path_ / ToUtf8(getUID()), der, AtomicFile::kPrivate) && Remove(*old);
}

bool ObjectFolder::Delete(const Match& match) const {
  const FileLock lock = LockForChange();
  const auto files = lock.IsHeld() ? Matching(match) : std::nullopt;
  return files && !files->empty() && Remove(*files);
}

/// Nothing is made in a folder that is not trusted.
FileLock ObjectFolder::LockForChange() const {
  return FileLock(IsTrusted() ? OpenLockFile(path_ / kLockFile, /*create=*/true) : FileDescriptor(), LOCK_EX);
}

std::optional<std::vector<std::wstring>> ObjectFolder::Matching(const Match& match) const {
  auto paths = getNamesFromStore();
  if (!paths) return std::nullopt;
  std::erase_if(*paths, [&](const std::wstring& path) {
    const auto content = ReadObject(path);
    return !content || !match(*content);
  });
  return paths;
}

bool ObjectFolder::Remove(const std::vector<std::wstring>& files) const {
  bool removed = true;
  for (const std::wstring& file : files) removed = Zorv_file::remove(file.c_str()) && removed;
  // A deleted root must not come back after a power failure.
  if (!files.empty()) SyncDirectory(path_);
  return removed;
}

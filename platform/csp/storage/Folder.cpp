/*
 * Stores and reads checksummed files in folders below a per-user or a machine-wide root. A read
 * checks the folder, then the opened file, then the kind and checksum inside it, and gives nothing
 * when one of these fails. A change goes through FolderWriter, which creates the folder, takes its
 * lock file, clears stale temporary files and then replaces or removes a file. Names coming from
 * callers are first hashed, so they cannot steer the path.
 */
#include "platform/csp/storage/Folder.h"

#include <sys/stat.h>

#include <cstdlib>

#include "asn1/Codec.h"
#include "base/AtomicFile.h"
#include "base/FileTrust.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/keys/Digest.h"
#include "platform/csp/storage/Fields.h"

namespace csp {
namespace {

namespace fs = std::filesystem;

constexpr char kUserRoot[] = ".local/share/zorv";
constexpr char kMachineRoot[] = "/var/lib/zorv";
constexpr char kLockFile[] = ".lock";
// Bounds the file name: at most 32 characters of hint, a dash and 64 hexadecimal digits make 97,
// and ".key1" brings that to 102.
constexpr size_t kMaxHintLength = 32;

mode_t FolderMode(Location location) {
  return location == Location::User ? 0700 : 0755;
}

mode_t FileMode(Location location) {
  return location == Location::User ? 0600 : 0644;
}

/// Empty in a set-user-ID program, whose caller must not choose the trusted roots.
std::string_view Environment(const char* variable) {
  const char* value = secure_getenv(variable);
  return value ? value : "";
}

/// Empty when there is none.
fs::path RootFolder(Location location) {
  if (location == Location::Machine) {
    const auto chosen = Environment("ZORV_MACHINE_DIR");
    return chosen.empty() ? kMachineRoot : chosen;
  }
  const fs::path home = HomeFolder();
  // An empty home is passed on as it is. Joined with kUserRoot it would become a relative path and
  // point below the working directory.
  return home.empty() ? home : home / kUserRoot;
}

bool CreateFolder(const fs::path& path, mode_t mode) {
  // A folder that is already there counts as success, so two processes may create the same path at
  // once. Syncing the parent makes the new entry durable.
  if (mkdir(path.c_str(), mode) != 0) return errno == EEXIST;
  SyncDirectory(path.parent_path());
  return true;
}

// Tries the deepest folder first and climbs only when a parent is missing. If "containers" does
// not exist yet, creating "containers/1" fails with ENOENT, the recursion creates "containers",
// and the second attempt succeeds. Other errors end the climb at once.
bool CreateFolders(const fs::path& path, mode_t mode) {
  if (CreateFolder(path, mode)) return true;
  return errno == ENOENT && path.has_parent_path() && CreateFolders(path.parent_path(), mode) &&
         CreateFolder(path, mode);
}

std::vector<fs::path> ListFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that is missing or cannot be opened gives an empty list; an error midway ends the
  // list with what was found so far.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    files.push_back(entry->path());
  }
  return files;
}

std::optional<SecretBytes> ReadWholeFile(const fs::path& path) {
  const FileDescriptor file = OpenRegularFile(path.c_str(), O_RDONLY);
  struct stat status {};
  // The checks look at the open descriptor rather than the path, so the file that was checked is
  // the one that is read, even if the path is replaced meanwhile.
  if (!file || fstat(file.get(), &status) != 0 || !IsTrustworthy(status, path)) return std::nullopt;
  // The size is limited before the buffer is allocated, so a huge file costs no memory.
  if (static_cast<uint64_t>(status.st_size) > kLargestDecodedValue) {
    TellPassedOver(path, PassedOver::TooLarge);
    return std::nullopt;
  }
  SecretBytes bytes(static_cast<size_t>(status.st_size));
  for (size_t filled = 0; filled < bytes.size();) {
    const ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), bytes.data() + filled, bytes.size() - filled));
    // A file that ends before its measured size counts as unreadable, instead of leaving zeros at
    // the end of the buffer.
    if (count <= 0) return std::nullopt;
    filled += static_cast<size_t>(count);
  }
  return bytes;
}

std::optional<SecretBytes> ReadContent(const fs::path& path, FileKind kind) {
  const auto file = ReadWholeFile(path);
  const auto fields = file ? SplitFields<3>(*file) : std::nullopt;
  if (!fields) return std::nullopt;
  const auto& [storedKind, content, checksum] = *fields;
  // The stored kind is compared as well, so a file renamed to another kind's ending is not read as
  // that kind.
  if (AsText(storedKind) != kind || !SameBytes(checksum, DigestOf(CALG_SHA_256, content)))
    return std::nullopt;
  return SecretBytes(content.begin(), content.end());
}

FileDescriptor OpenLockForWriting(const fs::path& folder, Location location) {
  if (!CreateFolders(folder, FolderMode(location))) return FileDescriptor();
  // Private also in the machine's stores.
  return OpenLockFile(folder / kLockFile, /*create=*/true);
}

/// What a killed writer left behind may hold a private key. Only the lock's holder knows that it is stale.
void RemoveTemporaryFiles(const fs::path& folder) {
  for (const fs::path& file : ListFiles(folder)) {
    if (file.filename().native().starts_with(AtomicFile::kTemporaryPrefix)) unlink(file.c_str());
  }
}

}  // namespace

std::string HashedName(ByteView identity) {
  // The high half of each byte comes first: 0x4F becomes "4f". The 32 bytes of the digest give 64
  // digits.
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string name;
  for (const uint8_t byte : DigestOf(CALG_SHA_256, identity)) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xF];
  }
  // An empty digest would give different identities the same name, and so the same file.
  Checked(!name.empty());
  return name;
}

// "My key" becomes "My_key-" and the 64 digits. The hash covers the whole name before any
// replacement, so "a b" and "a_b" share a hint but not a file.
std::string EncodedName(std::string_view name) {
  std::string hint(name.substr(0, kMaxHintLength));
  const auto isPlain = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  std::ranges::replace_if(hint, std::not_fn(isPlain), '_');
  return hint + "-" + HashedName(AsBytes(name));
}

std::optional<Folder> Folder::At(Location location, const fs::path& relative) {
  const fs::path root = RootFolder(location);
  if (root.empty()) return std::nullopt;
  // `relative` must not be absolute: the path operator would then drop the root.
  return Folder(location, root / relative);
}

bool Folder::IsReadable() const {
  return OpenDirectory(path_) || errno == ENOENT;
}

bool Folder::IsTrusted() const {
  return IsTrustworthyFolder(path_);
}

bool Folder::Holds(const std::string& name, FileKind kind) const {
  std::error_code error;
  // `exists` answers false when it fails, so the error is added to the answer. Otherwise a file
  // that cannot be examined would pass for a free place in ContainerFile::IsFree.
  return fs::exists(FilePath(name, kind), error) || error;
}

std::optional<SecretBytes> Folder::Read(const std::string& name, FileKind kind) const {
  if (!IsTrusted()) return std::nullopt;
  return ReadContent(FilePath(name, kind), kind);
}

std::vector<SecretBytes> Folder::ReadAll(FileKind kind) const {
  if (!IsTrusted()) return {};
  // Some file systems hide a file from a listing that is under way when the file is replaced.
  // Without a lock file, or with something else in its place, the listing goes on unguarded.
  const FileLock lock(OpenLockFile(path_ / kLockFile, /*create=*/false), LOCK_SH);
  std::vector<SecretBytes> contents;
  for (const fs::path& file : ListFiles(path_)) {
    // This only spares the reading of other files; ReadContent makes the decision by the kind
    // stored inside.
    if (!file.native().ends_with(kind)) continue;
    if (auto content = ReadContent(file, kind)) contents.push_back(std::move(*content));
  }
  return contents;
}

fs::path Folder::FilePath(const std::string& name, FileKind kind) const {
  return path_ / (name + "." + std::string(kind));
}

// An untrusted folder gets an empty descriptor, so no lock is held, nothing is created and later
// changes fail. The writer keeps a reference to `folder`, which must outlive it.
FolderWriter::FolderWriter(const Folder& folder)
    : folder_(folder),
      lock_(folder.IsTrusted() ? OpenLockForWriting(folder.path_, folder.location_) : FileDescriptor(),
            LOCK_EX) {
  if (lock_.IsHeld()) RemoveTemporaryFiles(folder_.path_);
}

bool FolderWriter::Write(const std::string& name, FileKind kind, ByteView content) const {
  // The three fields must stay in the order in which ReadContent takes them apart.
  return lock_.IsHeld() &&
         WriteFileAtomically(folder_.FilePath(name, kind),
                             JoinFields({AsBytes(kind), content, DigestOf(CALG_SHA_256, content)}),
                             FileMode(folder_.location_));
}

bool FolderWriter::Remove(const std::string& name, FileKind kind) const {
  if (!lock_.IsHeld() || unlink(folder_.FilePath(name, kind).c_str()) != 0) return false;
  // Without this sync the removed file could reappear after a power failure.
  SyncDirectory(folder_.path_);
  return true;
}

}  // namespace csp

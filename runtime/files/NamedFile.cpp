#include "runtime/files/NamedFile.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/FileTrust.h"
#include "runtime/errors/Failure.h"
#include "runtime/log/LoggerRouting.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kPieceSize = 64 * 1024;
constexpr mode_t kPrivateFolder = 0700;
constexpr int kMostLinks = 40;
constexpr int kPlace = O_PATH | O_CLOEXEC;
constexpr int kWriting = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool IsAdmitted(const struct stat& status, FileKinds kinds) {
  if (kinds == FileKinds::Regular) return S_ISREG(status.st_mode);
  return !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode);
}

/// A folder such as /tmp, where anyone may make a name but only its owner may remove it.
bool IsSharedStickyFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

/// The rule of fs.protected_symlinks and fs.protected_regular: in such a folder, what belongs to neither this
/// user nor the folder's owner was planted, and is neither followed nor written.
bool MayUse(const struct stat& folder, const struct stat& entry) {
  if (!IsSharedStickyFolder(folder) || entry.st_uid == geteuid() || entry.st_uid == folder.st_uid)
    return true;
  errno = EACCES;
  return false;
}

bool MayUse(int folder, const struct stat& entry) {
  struct stat status {};
  return fstat(folder, &status) == 0 && MayUse(status, entry);
}

/// The links of /proc, such as /proc/self/fd/1, lead to open files and not to names: only the kernel can
/// follow them.
bool IsOnProc(int folder) {
  struct statfs system {};
  return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

/// An empty name reads the link that `folder` holds open.
std::optional<std::string> ReadLink(int folder, const char* name) {
  std::string text(PATH_MAX, '\0');
  const ssize_t size = readlinkat(folder, name, text.data(), text.size());
  if (size < 0) return std::nullopt;
  if (size == 0 || static_cast<size_t>(size) == text.size()) {
    errno = size == 0 ? ENOENT : ENAMETOOLONG;
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(size));
  return text;
}

/// A device that is written with O_NONBLOCK would seem to take nothing.
void Block(const FileDescriptor& file) {
  fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
}

/// The file that `place` holds open, now for writing, without looking up its name again.
FileDescriptor Reopen(const FileDescriptor& place, const struct stat& expected) {
  const std::string name = "/proc/self/fd/" + std::to_string(place.get());
  FileDescriptor file(open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return FileDescriptor();
  if (!SameFile(status, expected)) {
    errno = ESTALE;
    return FileDescriptor();
  }
  Block(file);
  return file;
}

/// Finds a name as the kernel's walk of a path does, one part at a time, and opens its file (see WritePlace).
class WriteWalk {
 public:
  WriteWalk(const std::string& path, mode_t mode) : folder_(open(".", kPlace | O_DIRECTORY)), mode_(mode) {
    Push(path);
  }

  std::optional<WritePlace> Run() {
    while (!pending_.empty()) {
      if (!folder_) return std::nullopt;
      std::string part = std::move(pending_.back());
      pending_.pop_back();
      const bool stepped = pending_.empty() ? OpenLast(part) : Enter(part);
      if (!stepped) return std::nullopt;
      if (place_) {
        place_->lastLink = std::move(lastLink_);
        return std::move(place_);
      }
    }
    errno = ENOENT;
    return std::nullopt;
  }

 private:
  /// Puts the parts of a path or of a link's text before those still to come. An empty last part stands for
  /// a trailing slash.
  void Push(std::string_view text) {
    if (text.starts_with('/')) folder_ = FileDescriptor(open("/", kPlace | O_DIRECTORY));
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      const size_t end = text.find('/', start);
      parts.emplace_back(text.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    pending_.insert(pending_.end(), parts.rbegin(), parts.rend());
  }

  bool Enter(const std::string& part) {
    if (part.empty() || part == ".") return true;
    FileDescriptor entry(openat(folder_.get(), part.c_str(), kPlace | O_NOFOLLOW));
    struct stat status {};
    if (!entry || fstat(entry.get(), &status) != 0) return false;
    if (S_ISLNK(status.st_mode)) {
      if (!IsOnProc(folder_.get())) return Follow(part, status);
      entry = FileDescriptor(openat(folder_.get(), part.c_str(), kPlace | O_DIRECTORY));
      if (!entry) return false;
    } else if (!S_ISDIR(status.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    folder_ = std::move(entry);
    return true;
  }

  bool OpenLast(const std::string& part) {
    if (part.empty() || part == "." || part == "..") {
      errno = EISDIR;
      return false;
    }
    struct stat status {};
    if (fstatat(folder_.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT && Create(part);
    }
    if (S_ISLNK(status.st_mode) && IsOnProc(folder_.get())) return Open(part, /*throughProc=*/true);
    if (S_ISLNK(status.st_mode) && !followedLast_) return FollowLastLink(part, status);
    if (S_ISLNK(status.st_mode)) return Follow(part, status);
    return MayUse(folder_.get(), status) && Open(part, /*throughProc=*/false);
  }

  bool Create(const std::string& part) {
    FileDescriptor file(openat(folder_.get(), part.c_str(), kWriting | O_CREAT | O_EXCL, mode_));
    // Someone else was quicker: look again.
    if (!file && errno == EEXIST) return Retry(part);
    if (!file) return false;
    place_.emplace(
        WritePlace{.folder = std::move(folder_), .name = part, .file = std::move(file), .created = true});
    return fstat(place_->file.get(), &place_->status) == 0 || Drop();
  }

  /// Opens an existing file as a place first: a FIFO is never opened, and a regular file that is to be
  /// replaced is never opened for writing, so a reader that watches it sees no write.
  bool Open(const std::string& part, bool throughProc) {
    FileDescriptor file(openat(folder_.get(), part.c_str(), throughProc ? kPlace : kPlace | O_NOFOLLOW));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) return false;
    if (S_ISLNK(status.st_mode)) return Retry(part);
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISDIR(status.st_mode)) {
      errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if (!throughProc && !MayUse(folder_.get(), status)) return false;
    // As open(2) for writing would judge it.
    if (faccessat(file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
      file = Reopen(file, status);
      if (!file) return false;
    }
    place_.emplace(WritePlace{.folder = throughProc ? FileDescriptor() : std::move(folder_),
                              .name = part,
                              .file = std::move(file),
                              .status = status});
    return true;
  }

  /// `text` and `name` tell where to read the link's text.
  bool Follow(const struct stat& link, int text, const char* name) {
    if (++links_ > kMostLinks) {
      errno = ELOOP;
      return false;
    }
    if (!MayUse(folder_.get(), link)) return false;
    const auto read = ReadLink(text, name);
    if (!read) return false;
    Push(*read);
    return true;
  }

  bool Follow(const std::string& part, const struct stat& link) {
    return Follow(link, folder_.get(), part.c_str());
  }

  /// The path's own last part, the first link at the end of the way, is held open (see WritePlace::LastLink).
  bool FollowLastLink(const std::string& part, const struct stat& link) {
    FileDescriptor held(openat(folder_.get(), part.c_str(), kPlace | O_NOFOLLOW));
    struct stat status {};
    if (!held || fstat(held.get(), &status) != 0 || !SameFile(status, link)) return Retry(part);
    FileDescriptor folder(fcntl(folder_.get(), F_DUPFD_CLOEXEC, 0));
    if (!folder) return false;
    followedLast_ = true;
    lastLink_.emplace(WritePlace::LastLink{
        .folder = std::move(folder), .name = part, .link = std::move(held), .status = link});
    return Follow(link, lastLink_->link.get(), "");
  }

  /// The name changed under this walk.
  bool Retry(const std::string& part) {
    if (++links_ > kMostLinks) {
      errno = ELOOP;
      return false;
    }
    pending_.push_back(part);
    return true;
  }

  bool Drop() {
    RemoveCreated(*place_);
    place_.reset();
    return false;
  }

  FileDescriptor folder_;
  mode_t mode_;
  /// The next part last.
  std::vector<std::string> pending_;
  int links_ = 0;
  bool followedLast_ = false;
  std::optional<WritePlace::LastLink> lastLink_;
  std::optional<WritePlace> place_;
};

}  // namespace

std::optional<WritePlace> OpenForWriting(const std::string& path, mode_t mode) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  return WriteWalk(path, mode).Run();
}

FileDescriptor ReopenForWriting(const WritePlace& place) {
  if (place.created) return FileDescriptor(fcntl(place.file.get(), F_DUPFD_CLOEXEC, 0));
  return Reopen(place.file, place.status);
}

FileDescriptor OpenForAppending(const HeldFolder& folder, const std::string& name, mode_t mode,
                                struct stat& status) {
  struct stat now {};
  if (fstat(folder.folder.get(), &now) != 0) return FileDescriptor();
  // The descriptor's number may have been closed by the host and given to another folder since.
  if (!SameFile(now, folder.status)) {
    errno = ESTALE;
    return FileDescriptor();
  }
  FileDescriptor file(openat(folder.folder.get(), name.c_str(), kWriting | O_APPEND | O_CREAT, mode));
  if (!file || fstat(file.get(), &status) != 0 || !MayUse(now, status)) return FileDescriptor();
  if (S_ISCHR(status.st_mode)) {
    Block(file);
  } else if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return FileDescriptor();
  }
  return file;
}

void RemoveCreated(const WritePlace& place) {
  struct stat status {};
  if (place.created && place.folder &&
      fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(status, place.status))
    unlinkat(place.folder.get(), place.name.c_str(), 0);
}

FileDescriptor OpenNamedFile(const std::string& path, int flags, FileKinds kinds, mode_t mode) {
  // A FIFO opened for reading, or for writing with a reader, would wait for its peer without O_NONBLOCK.
  FileDescriptor file(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return FileDescriptor();
  if (!IsAdmitted(status, kinds)) {
    errno = EINVAL;
    return FileDescriptor();
  }
  // A device that is read without it would seem to have nothing to give.
  if ((flags & O_NONBLOCK) == 0) fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

std::optional<Bytes> ReadWholeFile(const FileDescriptor& file) {
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) > kLargestLoadedFile)
    return std::nullopt;
  Bytes content;
  content.reserve(static_cast<size_t>(status.st_size) + kPieceSize);
  // Piece by piece up to one byte past the limit, since the file may grow, or not know its size.
  for (;;) {
    const size_t room = std::min(kPieceSize, kLargestLoadedFile + 1 - content.size());
    const size_t filled = content.size();
    content.resize(filled + room);
    const ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), content.data() + filled, room));
    if (count < 0) return std::nullopt;
    content.resize(filled + static_cast<size_t>(count));
    if (content.size() > kLargestLoadedFile) return std::nullopt;
    if (count == 0) return content;
  }
}

namespace {

std::optional<Bytes> LoadFile(const std::string& path, int flags, bool judgeFolders) {
  const FileDescriptor file = OpenNamedFile(path, flags, FileKinds::Regular);
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return std::nullopt;
  if (judgeFolders ? !IsTrustworthyFile(status, path) : !IsTrustworthy(status, path)) return std::nullopt;
  if (static_cast<uint64_t>(status.st_size) > kLargestLoadedFile) {
    TellPassedOver(path, PassedOver::TooLarge);
    return std::nullopt;
  }
  return ReadWholeFile(file);
}

}  // namespace

std::optional<Bytes> LoadOwnFile(const std::string& path, int flags) {
  return LoadFile(path, flags, /*judgeFolders=*/true);
}

std::optional<Bytes> LoadOwnFileFromTrustedFolder(const std::string& path, int flags) {
  return LoadFile(path, flags, /*judgeFolders=*/false);
}

bool MakePrivateFolder(const std::string& path) {
  return mkdir(path.c_str(), kPrivateFolder) == 0 || errno == EEXIST;
}

void TraceUntrustedPath(const std::filesystem::path& path, PassedOver reason) {
  struct Account {
    const wchar_t* why;
    Error code;
  };
  static constexpr Account kAccounts[] = {
      {L" passed over, since others may have written %ls: another user owns it",
       Error::PassedOverForeignOwner},
      {L" passed over, since others may have written %ls: a group with other members may write it",
       Error::PassedOverSharedGroup},
      {L" passed over, since others may have written %ls: anyone may write it", Error::PassedOverOpenToAll},
      {L" passed over, since it is too large to be read whole: %ls", Error::None},
  };
  const Account& account = kAccounts[static_cast<size_t>(reason)];
  std::wstring line = account.why;
  line.replace(line.find(L"%ls"), 3, FromUtf8(path.native()));
  LoggerRouting::AddTraceMessage(__func__, line);
  if (account.code == Error::None) return;
  const ErrorCodes recorded = ErrorRouting::PeekCodes();
  if (std::ranges::find(recorded, account.code) == recorded.end()) RecordError(account.code);
}

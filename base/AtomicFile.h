// Writing a file so that readers, and a crash, find either the old content or all of the new.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Bytes.h"
#include "base/FileDescriptor.h"
#include "base/WriteBack.h"

inline FileDescriptor OpenDirectory(const std::filesystem::path& directory) {
  return FileDescriptor(
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/// Makes the creation, renaming or removal of a directory's entries durable, where the file system can.
inline void SyncDirectory(const std::filesystem::path& directory) {
  if (const FileDescriptor fd = OpenDirectory(directory)) fsync(fd.get());
}

/// The same for a directory that is open, perhaps only as a place (O_PATH).
inline void SyncDirectory(int directory) {
  if (const FileDescriptor fd(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); fd)
    fsync(fd.get());
}

/// The process's umask, read without changing it, which another thread could see.
inline mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
  }
  return 022;
}

/// Collects content in a temporary file beside the target, and puts it in the target's place on commit.
/// Without a commit the target is untouched and the temporary file is removed. A step that fails returns
/// false with the reason in errno, and every later step fails too.
///
/// Until the commit the content is private to this user and, where the file system allows it, has no name, so
/// that a killed writer leaves nothing. Elsewhere it has a name beginning with kTemporaryPrefix, and stays
/// private under that name: the file gets its mode only once it has the target's.
///
/// A commit is durable: the content reaches the disk before it takes the target's name, so a crash of the
/// machine leaves the old file or the whole new one, never less.
class AtomicFile {
 public:
  static constexpr mode_t kPrivate = 0600;
  static constexpr mode_t kShared = 0666;

  /// Begins the name of a temporary file. A killed writer may leave one behind: skip it in listings.
  static constexpr std::string_view kTemporaryPrefix = ".zorv-tmp-";

  /// The target's directory must exist. Once committed the file has `mode` less the umask, as from open(2).
  explicit AtomicFile(const std::filesystem::path& target, mode_t mode = kShared)
      : AtomicFile(FileDescriptor(open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                                       O_PATH | O_DIRECTORY | O_CLOEXEC)),
                   target.filename(), mode & ~CurrentUmask()) {}

  /// The target `name` in the open `folder`. Once committed the file has exactly `finalMode`.
  AtomicFile(FileDescriptor folder, std::string name, mode_t finalMode)
      : folder_(std::move(folder)), name_(std::move(name)), finalMode_(finalMode) {
    if (!folder_) return;
    file_ = FileDescriptor(openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivate));
    if (file_ || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return;
    static std::atomic<unsigned> counter;
    do {
      temporary_ = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + std::to_string(counter++);
      file_ = FileDescriptor(openat(folder_.get(), temporary_.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivate));
    } while (!file_ && errno == EEXIST);
    if (!file_) temporary_.clear();
  }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Discard(); }

  /// False when the temporary file could not be created, after a failure, and after a commit.
  bool IsOpen() const { return static_cast<bool>(file_); }

  /// For the replacement of `old`: its permission bits and group when this user owns it (the group as far as
  /// this process may), or else the mode of a new file. The owner is always this user, so that content is
  /// never given away, to the owner of a file that someone else prepared or linked, say.
  bool Inherit(const struct stat& old) {
    if (!IsOpen()) return false;
    if (old.st_uid != geteuid()) return true;
    const bool sameGroup = fchown(file_.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
    finalMode_ = old.st_mode & (S_IRWXU | S_IRWXO | (sameGroup ? S_IRWXG : 0));
    return true;
  }

  /// Appends, without buffering.
  bool Write(ByteView bytes) {
    while (IsOpen() && !bytes.empty()) {
      const ssize_t written = write(file_.get(), bytes.data(), bytes.size());
      if (written >= 0) {
        bytes = bytes.subspan(static_cast<size_t>(written));
        if (!writeBack_.Wrote(file_.get(), static_cast<size_t>(written))) Discard();
      } else if (errno != EINTR) {
        Discard();
      }
    }
    return IsOpen();
  }

  /// Puts the file in the target's place at once, as far as it is written, and keeps it open: readers see it
  /// grow. Commit then only closes it.
  bool Publish() {
    if (!Finish() || !Name() ||
        renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0) {
      Discard();
      return false;
    }
    temporary_.clear();
    published_ = true;
    GiveFinalMode();
    SyncDirectory(folder_.get());
    return true;
  }

  /// Replaces whatever has the target's name; a symbolic link is replaced, not followed.
  bool Commit() {
    if (published_ && IsOpen()) {
      const bool durable = writeBack_.Settle() && fsync(file_.get()) == 0;
      file_ = FileDescriptor();
      return durable;
    }
    if (!Finish() || !Name() ||
        renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0) {
      Discard();
      return false;
    }
    temporary_.clear();
    GiveFinalMode();
    file_ = FileDescriptor();
    SyncDirectory(folder_.get());
    return true;
  }

  /// Fails with EEXIST when the target exists: of several writers exactly one succeeds.
  bool CommitIfAbsent() {
    const bool linked = Finish() && Link(name_);
    if (linked) GiveFinalMode();
    Discard();
    if (linked) SyncDirectory(folder_.get());
    return linked;
  }

 private:
  /// Makes the content durable, before the file takes the target's name.
  bool Finish() { return IsOpen() && writeBack_.Settle() && fsync(file_.get()) == 0; }

  /// Once the file has the target's name, and durably: a crash that loses it leaves the file private, which
  /// loses nothing, and so does a file system without permissions, which refuses the mode.
  void GiveFinalMode() {
    struct stat status {};
    if (fstat(file_.get(), &status) == 0 && (status.st_mode & 07777) == finalMode_) return;
    if (fchmod(file_.get(), finalMode_) == 0) fsync(file_.get());
  }

  /// Gives a file without a name a temporary one.
  bool Name() {
    if (!temporary_.empty()) return true;
    static std::atomic<unsigned> counter;
    for (;;) {
      std::string name =
          std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-n" + std::to_string(counter++);
      if (Link(name)) {
        temporary_ = std::move(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
  }

  /// A second name for the temporary file, or its first.
  bool Link(const std::string& name) {
    if (!temporary_.empty())
      return linkat(folder_.get(), temporary_.c_str(), folder_.get(), name.c_str(), 0) == 0;
    // Without CAP_DAC_READ_SEARCH only the descriptor's entry in /proc names the file.
    if (linkat(file_.get(), "", folder_.get(), name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    const std::string proc = "/proc/self/fd/" + std::to_string(file_.get());
    return linkat(AT_FDCWD, proc.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }

  void Discard() {
    if (!IsOpen()) return;
    const int reason = errno;
    file_ = FileDescriptor();
    if (!temporary_.empty()) unlinkat(folder_.get(), temporary_.c_str(), 0);
    temporary_.clear();
    errno = reason;
  }

  FileDescriptor folder_;
  std::string name_;
  mode_t finalMode_;
  /// Empty while the file has no name, and once it has the target's.
  std::string temporary_;
  bool published_ = false;
  FileDescriptor file_;
  WriteBack writeBack_;
};

inline bool WriteFileAtomically(const std::filesystem::path& target, ByteView content,
                                mode_t mode = AtomicFile::kShared) {
  AtomicFile file(target, mode);
  return file.Write(content) && file.Commit();
}

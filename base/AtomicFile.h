// Writing a file so that readers, and a crash, find either the old content or all of the new.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/Bytes.h"
#include "base/FileDescriptor.h"

inline FileDescriptor OpenDirectory(const std::filesystem::path& directory) {
  return FileDescriptor(
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/// Makes the creation, renaming or removal of a directory's entries durable, where the file system can.
inline void SyncDirectory(const std::filesystem::path& directory) {
  if (const FileDescriptor fd = OpenDirectory(directory)) fsync(fd.get());
}

/// Collects content in a temporary file beside the target, and puts it in the target's place on commit.
/// Without a commit the target is untouched and the temporary file is removed. A step that fails returns
/// false with the reason in errno, and every later step fails too.
class AtomicFile {
 public:
  static constexpr mode_t kPrivate = 0600;
  static constexpr mode_t kShared = 0666;

  /// Begins the name of a temporary file. A killed writer leaves one behind: skip it in listings.
  static constexpr std::string_view kTemporaryPrefix = ".zorv-tmp-";

  /// The target's directory must exist. The umask applies to `mode`.
  explicit AtomicFile(std::filesystem::path target, mode_t mode = kShared) : target_(std::move(target)) {
    static std::atomic<unsigned> counter;
    do {
      temporary_ = target_.parent_path() / (std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" +
                                            std::to_string(counter++));
      file_ = FileDescriptor(open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    } while (!file_ && errno == EEXIST);
  }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Discard(); }

  /// False when the temporary file could not be created, after a failure, and after a commit.
  bool IsOpen() const { return static_cast<bool>(file_); }

  /// Takes over the permissions of the file to be replaced, and its owner as far as this process may.
  bool Inherit(const struct stat& old) {
    const bool sameGroup = fchown(file_.get(), old.st_uid, old.st_gid) == 0 ||
                           fchown(file_.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
    // A file system without permissions refuses this, and loses nothing by it.
    fchmod(file_.get(), old.st_mode & (S_IRWXU | S_IRWXO | (sameGroup ? S_IRWXG : 0)));
    return IsOpen();
  }

  /// Appends, without buffering.
  bool Write(ByteView bytes) {
    while (IsOpen() && !bytes.empty()) {
      const ssize_t written = write(file_.get(), bytes.data(), bytes.size());
      if (written >= 0) {
        bytes = bytes.subspan(static_cast<size_t>(written));
      } else if (errno != EINTR) {
        Discard();
      }
    }
    return IsOpen();
  }

  /// Replaces whatever has the target's name; a symbolic link is replaced, not followed.
  bool Commit() {
    if (!IsOpen() || fsync(file_.get()) != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) {
      Discard();
      return false;
    }
    file_ = FileDescriptor();
    SyncDirectory(target_.parent_path());
    return true;
  }

  /// Fails with EEXIST when the target exists: of several writers exactly one succeeds.
  bool CommitIfAbsent() {
    const bool linked = IsOpen() && fsync(file_.get()) == 0 && link(temporary_.c_str(), target_.c_str()) == 0;
    Discard();
    if (linked) SyncDirectory(target_.parent_path());
    return linked;
  }

 private:
  void Discard() {
    if (!IsOpen()) return;
    const int reason = errno;
    file_ = FileDescriptor();
    unlink(temporary_.c_str());
    errno = reason;
  }

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  FileDescriptor file_;
};

inline bool WriteFileAtomically(const std::filesystem::path& target, ByteView content,
                                mode_t mode = AtomicFile::kShared) {
  AtomicFile file(target, mode);
  return file.Write(content) && file.Commit();
}

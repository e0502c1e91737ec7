#pragma once

#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/FileDescriptor.h"
#include "base/FileTrust.h"

/// Holds an advisory lock on a file, against other threads and processes alike. Waits for it.
class FileLock {
 public:
  /// `operation` is LOCK_SH or LOCK_EX.
  FileLock(FileDescriptor file, int operation) {
    if (file && TEMP_FAILURE_RETRY(flock(file.get(), operation)) == 0) file_ = std::move(file);
  }

  ~FileLock() {
    // Closing is not enough: a child that was forked meanwhile shares the lock.
    if (file_) flock(file_.get(), LOCK_UN);
  }

  bool IsHeld() const { return static_cast<bool>(file_); }

 private:
  FileDescriptor file_;
};

/// Whether no one but this user may open the file, and so hold a lock on it: its own, with no permission for
/// others, and none for its group unless that is the owner's private group (see FileTrust.h).
inline bool IsPrivateLockFile(const struct stat& status) {
  constexpr mode_t kGroupOpens = S_IRGRP | S_IWGRP;
  constexpr mode_t kOthersOpen = S_IROTH | S_IWOTH;
  return S_ISREG(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & kOthersOpen) == 0 &&
         ((status.st_mode & kGroupOpens) == 0 || IsPrivateGroup(status.st_gid, status.st_uid));
}

/// Opens the lock file `path` for a FileLock, without waiting and without following a link; when `create`,
/// a missing one is made, private to this user. Whoever may open the file may keep all who lock it waiting,
/// so anything else at its name gives nothing: a link (ELOOP), what is no regular file (EINVAL), a file of
/// another user's or one that others may open (EPERM). Never lock a folder, nor any file that others may
/// open.
inline FileDescriptor OpenLockFile(const std::filesystem::path& path, bool create) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW;
  FileDescriptor file;
  if (create) {
    file = OpenRegularFile(path.c_str(), kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    // Whatever the umask, or a default ACL of the folder, left of those.
    if (file) fchmod(file.get(), S_IRUSR | S_IWUSR);
  }
  if (!file && (!create || errno == EEXIST)) file = OpenRegularFile(path.c_str(), kFlags);
  struct stat status {};
  if (file && (fstat(file.get(), &status) != 0 || !IsPrivateLockFile(status))) {
    errno = EPERM;
    return FileDescriptor();
  }
  return file;
}

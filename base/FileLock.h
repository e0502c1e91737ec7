#pragma once

#include <sys/file.h>

#include "base/FileDescriptor.h"

/// Holds an advisory lock on a file or folder, against other threads and processes alike. Waits for it.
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

#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

/// Owns a file descriptor; a negative one stands for none. Closing it leaves errno alone.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ < 0) return;
    const int reason = errno;
    close(fd_);
    errno = reason;
  }

  int get() const { return fd_; }
  /// Hands the descriptor over, to a stream say.
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

#pragma once

#include <fcntl.h>

#include <cstddef>

/// Starts the write-back of a file that grows at its end, a stretch of kStretch bytes at a time, so that the
/// fsync that commits it waits for little more than the last stretch, and one large output never fills the
/// memory with pages still to be written: once a stretch is started, the one before it is waited for.
/// Durable is only what an fsync made so; this spreads its work over the writing.
class WriteBack {
 public:
  static constexpr off_t kStretch = off_t{8} << 20;

  /// After `count` more bytes were written to `file`.
  void Wrote(int file, size_t count) {
    written_ += static_cast<off_t>(count);
    if (written_ - started_ < kStretch) return;
    sync_file_range(file, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
    // A length of 0 would reach to the end of the file.
    if (started_ > previous_)
      sync_file_range(file, previous_, started_ - previous_,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    previous_ = started_;
    started_ = written_;
  }

 private:
  off_t written_ = 0;
  /// The write-back is started below this offset.
  off_t started_ = 0;
  /// Where the stretch that was started last begins.
  off_t previous_ = 0;
};

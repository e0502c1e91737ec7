#pragma once

#include <fcntl.h>
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <utility>

/// The system calls that WriteBack makes, so that a test can make them fail as a disk would.
struct WriteBackCalls {
  int (*syncRange)(int file, off_t offset, off_t count, unsigned flags);
  long (*setup)(unsigned events, aio_context_t* context);
  long (*destroy)(aio_context_t context);
  long (*submit)(aio_context_t context, long count, iocb** requests);
  long (*getEvents)(aio_context_t context, long least, long most, io_event* events, timespec* timeout);
};

inline constexpr WriteBackCalls kKernelWriteBackCalls = {
    [](int file, off_t offset, off_t count, unsigned flags) {
      return sync_file_range(file, offset, count, flags);
    },
    [](unsigned events, aio_context_t* context) { return syscall(SYS_io_setup, events, context); },
    [](aio_context_t context) { return syscall(SYS_io_destroy, context); },
    [](aio_context_t context, long count, iocb** requests) {
      return syscall(SYS_io_submit, context, count, requests);
    },
    [](aio_context_t context, long least, long most, io_event* events, timespec* timeout) {
      return syscall(SYS_io_getevents, context, least, most, events, timeout);
    },
};

/// A context of the kernel's asynchronous I/O that a thread keeps for its next WriteBack. A child of a fork
/// has none.
class IdleAioContext {
 public:
  IdleAioContext() = default;
  IdleAioContext(const IdleAioContext&) = delete;
  IdleAioContext& operator=(const IdleAioContext&) = delete;
  ~IdleAioContext() {
    if (context_ && owner_ == getpid()) calls_->destroy(context_);
  }

  aio_context_t Take(const WriteBackCalls* calls) {
    if (!context_ || owner_ != getpid() || calls != calls_) return 0;
    return std::exchange(context_, 0);
  }

  /// False when this thread already keeps one.
  bool Keep(aio_context_t context, const WriteBackCalls* calls) {
    if (context_ && owner_ == getpid()) return false;
    context_ = context;
    owner_ = getpid();
    calls_ = calls;
    return true;
  }

 private:
  aio_context_t context_ = 0;
  pid_t owner_ = 0;
  const WriteBackCalls* calls_ = nullptr;
};

/// Starts the write-back of a file that grows at its end, a stretch of kStretch bytes at a time, so that the
/// fsync that commits it waits for little more than the last stretch, and one large output never fills the
/// memory with pages still to be written: once a stretch is started, the one before it is waited for.
///
/// Written pages still wait in the disk's own cache (that of a virtual machine's host, say) until a flush
/// empties it, which takes the longer the more was written since the last one. So every kFlushEvery bytes,
/// while none is under way, a flush of the file to stable storage is also started, as an asynchronous
/// fdatasync that the kernel runs on its own; the output goes on meanwhile. A kernel without it loses only
/// the speed.
///
/// Durable is only what an fsync made so; this spreads its work over the writing. A write-back error is told
/// once, to the first call that waits for the pages, which may be one of these: Settle, before that fsync,
/// reports any of them, and Wrote reports them as they come.
class WriteBack {
 public:
  static constexpr off_t kStretch = off_t{8} << 20;
  static constexpr off_t kFlushEvery = 2 * kStretch;
  /// A multiple of every page size.
  static constexpr off_t kPageBound = off_t{1} << 16;

  /// For tests: the calls of every WriteBack made from now on.
  static inline const WriteBackCalls* calls = &kKernelWriteBackCalls;

  WriteBack() = default;
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;
  ~WriteBack() { EndFlushes(); }

  /// After `count` more bytes were written to `file`. False, with the reason in errno, once the write-back of
  /// the file has failed.
  bool Wrote(int file, size_t count) {
    written_ += static_cast<off_t>(count);
    // Whole pages only: the page that the next write goes on would be written again, and waited for.
    const off_t end = written_ & ~(kPageBound - 1);
    if (error_ != 0 || end - started_ < kStretch) return Healthy();
    Note(calls_->syncRange(file, started_, end - started_, SYNC_FILE_RANGE_WRITE));
    // A length of 0 would reach to the end of the file.
    if (started_ > previous_) {
      Note(calls_->syncRange(
          file, previous_, started_ - previous_,
          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER));
    }
    previous_ = started_;
    started_ = end;
    if (written_ - flushed_ >= kFlushEvery && !Collect(false)) StartFlush(file);
    return Healthy();
  }

  /// Waits for the flush under way, if any. False, with the reason in errno, when the write-back of the file
  /// failed at any time: the file's fsync would not report what was reported here.
  bool Settle() {
    Collect(true);
    EndFlushes();
    return Healthy();
  }

 private:
  void Note(long result) {
    if (result < 0) Fail(errno);
  }

  void Fail(int reason) {
    if (error_ == 0) error_ = reason;
  }

  bool Healthy() const {
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }

  /// Takes in the result of the flush under way, waiting for it when `wait`. Whether one is still under way.
  bool Collect(bool wait) {
    while (flushing_) {
      io_event event{};
      timespec now{};
      const long got = calls_->getEvents(context_, wait ? 1 : 0, 1, &event, wait ? nullptr : &now);
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) return true;
      flushing_ = false;
      // Without the result, as in a child of a fork, the flush may have failed unseen.
      if (got < 0) Note(got);
      if (got == 1 && event.res < 0) Fail(static_cast<int>(-event.res));
    }
    return false;
  }

  void StartFlush(int file) {
    if (!context_ && !tried_) {
      tried_ = true;
      context_ = idle_.Take(calls_);
      if (!context_ && calls_->setup(1, &context_) < 0) context_ = 0;
      owner_ = getpid();
    }
    if (!context_) return;
    iocb request{};
    request.aio_fildes = static_cast<__u32>(file);
    request.aio_lio_opcode = IOCB_CMD_FDSYNC;
    iocb* requests[] = {&request};
    if (calls_->submit(context_, 1, requests) != 1) return;
    flushing_ = true;
    flushed_ = written_;
  }

  /// The kernel waits for a flush under way before it lets a context go, and for the end of a grace period of
  /// its own after that, some tens of milliseconds: so a thread keeps one context, without requests, for the
  /// next large output.
  void EndFlushes() {
    // A child of a fork has no context of its parent's to end or keep.
    if (context_ && owner_ == getpid() && (flushing_ || !idle_.Keep(context_, calls_)))
      calls_->destroy(context_);
    context_ = 0;
    flushing_ = false;
  }

  static inline thread_local IdleAioContext idle_;

  const WriteBackCalls* calls_ = calls;
  off_t written_ = 0;
  /// The write-back is started below this offset.
  off_t started_ = 0;
  /// Where the stretch that was started last begins.
  off_t previous_ = 0;
  /// The last flush was started when this much was written.
  off_t flushed_ = 0;
  aio_context_t context_ = 0;
  pid_t owner_ = 0;
  bool tried_ = false;
  bool flushing_ = false;
  /// The first failure of the write-back.
  int error_ = 0;
};

#pragma once

#include <pthread.h>

/// Makes every fork wait until the end of a scope. It is for calls into libraries whose own locks a child
/// would find held for ever: libcrypto, and the C library's calendar functions. Any number of threads may be
/// inside, and scopes may nest. Take none of our locks inside one (so do not log), and open none under a
/// mutex that is held across forks.
class ForkBarrier {
 public:
  ForkBarrier() {
    if (depth_++ == 0) pthread_rwlock_rdlock(&lock_);
  }
  ForkBarrier(const ForkBarrier&) = delete;
  ForkBarrier& operator=(const ForkBarrier&) = delete;
  ~ForkBarrier() {
    if (--depth_ == 0) pthread_rwlock_unlock(&lock_);
  }

 private:
  /// A waiting fork keeps newcomers out, or busy threads would starve it. Hence only the outermost scope
  /// locks.
  static constexpr pthread_rwlock_t kUnlocked = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;

  static void BeforeFork() { pthread_rwlock_wrlock(&lock_); }
  static void InParent() { pthread_rwlock_unlock(&lock_); }
  /// The child's thread has another identity, and cannot unlock.
  static void InChild() { lock_ = kUnlocked; }

  static inline pthread_rwlock_t lock_ = kUnlocked;
  static inline thread_local unsigned depth_ = 0;
  static inline const int registration_ = pthread_atfork(BeforeFork, InParent, InChild);
};

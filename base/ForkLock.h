#pragma once

#include <pthread.h>

#include <mutex>

/// Makes every fork wait for `Mutex`, so that no child finds it held by a thread that the child lacks. Call
/// it once for a mutex under which no other such mutex is taken. It ends when the library is unloaded.
template <std::mutex& Mutex>
void HoldAcrossFork() {
  const auto unlock = [] { Mutex.unlock(); };
  pthread_atfork([] { Mutex.lock(); }, unlock, unlock);
}

#pragma once

#include <pthread.h>

#include <memory>
#include <mutex>

/// Makes every fork wait for `Mutex`, so that no child finds it held by a thread that the child lacks. Call
/// it once for a mutex under which no other such mutex is taken. It ends when the library is unloaded: the C
/// library notes which object registers a handler, and dlclose drops that object's handlers before the code
/// goes.
template <std::mutex& Mutex>
void HoldAcrossFork() {
  const auto unlock = [] { Mutex.unlock(); };
  pthread_atfork([] { Mutex.lock(); }, unlock, unlock);
}

/// Gives every child a fresh `Mutex`, and lets the fork go ahead at once. For a mutex that is held long, or
/// around others, and that guards nothing which a thread could leave half changed. Call it once.
template <std::mutex& Mutex>
void RenewAfterFork() {
  pthread_atfork(nullptr, nullptr, [] { std::construct_at(&Mutex); });
}

#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <stdexcept>

/// A forked copy of the test that runs `work` and ends. It fails when `work` answers false, raises or hangs.
class Child {
 public:
  explicit Child(const std::function<bool()>& work, unsigned patienceSeconds = kPatienceSeconds)
      : pid_(fork()) {
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) _exit(Run(work, patienceSeconds) ? 0 : 1);
  }

  bool Succeeds() const { return Wait() == 0; }

  /// True when the kill ended it, that is, it was still at work.
  bool Kill() const {
    kill(pid_, SIGKILL);
    const int status = Wait();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  int Wait() const {
    int status = -1;
    waitpid(pid_, &status, 0);
    return status;
  }

 private:
  static constexpr unsigned kPatienceSeconds = 120;

  static bool Run(const std::function<bool()>& work, unsigned patienceSeconds) try {
    alarm(patienceSeconds);
    return work();
  } catch (const std::exception& failure) {
    std::cerr << "in a child: " << failure.what() << '\n';
    return false;
  }

  pid_t pid_;
};

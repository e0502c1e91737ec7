#pragma once

#include <utility>

#include "base/Bytes.h"

namespace csp {

/// What a message handle points to.
class Message {
 public:
  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  virtual ~Message() = default;

  /// As CryptMsgUpdate.
  bool Update(ByteView data, bool last) {
    if (ended_) return false;
    ended_ = last;
    return Attempt([&] { return Process(data, last); });
  }

 protected:
  /// Runs a step that may produce output. When it answers false or raises, no later step runs.
  bool Attempt(const std::function<bool()>& step) {
    if (std::exchange(failed_, true)) return false;
    failed_ = !step();
    return !failed_;
  }

 private:
  virtual bool Process(ByteView data, bool last) = 0;

  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace csp

#pragma once

#include <cwchar>
#include <vector>

#include "base/Secret.h"
#include "runtime/errors/Failure.h"
#include "runtime/text/Text.h"

/// A copy of a caller's PIN for an operation that outlives the call. Wiped when it goes.
class StoredPin {
 public:
  StoredPin() = default;
  /// Raises, with Error::BadArgument, for a PIN that is not text.
  explicit StoredPin(const wchar_t* pin) {
    Require(CheckPinText(pin));
    if (pin) text_.assign(pin, pin + std::wcslen(pin) + 1);
  }

  /// Null when it was made from null.
  const wchar_t* get() const { return text_.empty() ? nullptr : text_.data(); }

 private:
  std::vector<wchar_t, WipingAllocator<wchar_t>> text_;
};

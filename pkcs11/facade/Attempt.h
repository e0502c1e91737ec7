// The boundary between the back end, which raises, and pkcs11Exp, which does not.
#pragma once

#include <type_traits>

#include "pkcs11/session/HardwareEDS.h"

namespace pkcs11 {

/// GuardStep for work with a result; a failure is false, null or nothing.
template <class Work>
auto Attempt(const char* name, Work&& work) {
  std::invoke_result_t<Work> result{};
  GuardStep(name, Error::None, [&] { return static_cast<bool>(result = work()); });
  return result;
}

/// The same for `work(token)` on the calling thread's session. Fails without a code when there is none.
template <class Work>
auto AttemptOnToken(const char* name, Work&& work) {
  return Attempt(name, [&] { return work(*LockedSession::OfThisThread()); });
}

}  // namespace pkcs11

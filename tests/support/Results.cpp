/*
 * Turns the C interface's result codes into test outcomes or exceptions, moving the thread's
 * pending error codes into the message when a call did not return 1.
 */
#include "tests/support/Results.h"

Codes TakeErrors() {
  ZorvErrorInfo info{};
  GetZorvErrorInfo(&info);
  // Copied before the library's array is released.
  Codes codes(info.codes, info.codes + info.count);
  FreePtrMemory(info.codes);
  return codes;
}

testing::AssertionResult Succeeded(int result) {
  if (result == 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "result " << result << ", codes "
                                     << testing::PrintToString(TakeErrors());
}

void MustSucceed(int result) {
  if (const auto outcome = Succeeded(result); !outcome) throw std::runtime_error(outcome.message());
}

/*
 * Hands the wrapped module's path to the flipper through the process environment, which the
 * flipper reads when it loads its target.
 */
#include "tests/support/token/FlippedDigests.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/support/Files.h"

const wchar_t* FlippingDigestsOf(const wchar_t* module) {
  static const std::wstring path = Wide(DIGEST_FLIPPER_PATH);
  if (setenv("DIGEST_FLIPPER_TARGET", Narrow(module).c_str(), 1) != 0) throw std::runtime_error("setenv");
  return path.c_str();
}

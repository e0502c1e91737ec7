// libFuzzer's entry points. ZORV_FUZZ_TARGET names the target; without it the program only prepares the home.
#include <cstdlib>
#include <iostream>

#include "fuzz/harness/Home.h"
#include "fuzz/harness/Target.h"

namespace {

const Target* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterHome();
  const char* name = std::getenv("ZORV_FUZZ_TARGET");
  if (!name) std::exit(EXIT_SUCCESS);

  for (const Target& target : Targets()) {
    if (target.name == name) chosen = &target;
  }
  if (chosen) return 0;
  std::cerr << "There is no target " << name << "\n";
  std::exit(EXIT_FAILURE);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  chosen->run({data, size});
  return 0;
}

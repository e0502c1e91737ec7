/* Makes as many calls as its argument says, each of which does nothing but trace: so that a test can count
 * what opening the trace log costs a call. */
#include <stdlib.h>
#include <zorv.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (long call = strtol(argv[1], NULL, 10); call > 0; --call) FreePtrMemory(NULL);
  return 0;
}

/* Links the library, fails one call and prints its codes. */
#include <stdio.h>
#include <zorv.h>

int main(void) {
  const uint8_t body = 0;
  uint8_t* answer = NULL;
  uint32_t size = 0;
  ZorvErrorInfo info = {0};

  printf("result %d\n", SendHttpRequest(0, NULL, &body, 1, &answer, &size));
  GetZorvErrorInfo(&info);
  for (uint32_t i = 0; i < info.count; ++i) printf("code %u\n", (unsigned)info.codes[i]);
  FreePtrMemory(info.codes);
  return 0;
}

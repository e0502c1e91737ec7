/* Links the library, fails one call and prints its codes; then fails a call on each of two threads at once
 * and prints what each thread reads. */
#include <pthread.h>
#include <stdio.h>
#include <zorv.h>

enum { kRoom = 8 };

struct Failure {
  const wchar_t* url;
  uint32_t count;
  uint32_t codes[kRoom];
};

static pthread_barrier_t bothFailed;

static int Fail(const wchar_t* url) {
  const uint8_t body = 0;
  uint8_t* answer = NULL;
  uint32_t size = 0;
  return SendHttpRequest(0, url, &body, 1, &answer, &size);
}

/* Reads the codes only once both threads have failed. */
static void* FailBesideTheOther(void* context) {
  struct Failure* failure = context;
  ZorvErrorInfo info = {0};
  Fail(failure->url);
  pthread_barrier_wait(&bothFailed);
  GetZorvErrorInfo(&info);
  for (failure->count = 0; failure->count < info.count && failure->count < kRoom; ++failure->count)
    failure->codes[failure->count] = info.codes[failure->count];
  FreePtrMemory(info.codes);
  return NULL;
}

static void PrintCodes(const char* thread, const struct Failure* failure) {
  printf("%s thread:", thread);
  for (uint32_t i = 0; i < failure->count; ++i) printf(" %u", (unsigned)failure->codes[i]);
  printf("\n");
}

int main(void) {
  ZorvErrorInfo info = {0};
  struct Failure own = {NULL, 0, {0}};
  struct Failure other = {L"unknown://host", 0, {0}};
  pthread_t thread;

  printf("result %d\n", Fail(NULL));
  GetZorvErrorInfo(&info);
  for (uint32_t i = 0; i < info.count; ++i) printf("code %u\n", (unsigned)info.codes[i]);
  FreePtrMemory(info.codes);

  if (pthread_barrier_init(&bothFailed, NULL, 2) != 0 ||
      pthread_create(&thread, NULL, FailBesideTheOther, &other) != 0)
    return 1;
  FailBesideTheOther(&own);
  if (pthread_join(thread, NULL) != 0) return 1;
  pthread_barrier_destroy(&bothFailed);
  PrintCodes("own", &own);
  PrintCodes("other", &other);
  return 0;
}

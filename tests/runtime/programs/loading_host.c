/* Loads the library at run time and treats it as a demanding application would.
 * Usage: loading_host <library> reload|fork <rounds> */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zorv.h>

enum { kSecondsUntilHung = 60, kWarmUpCalls = 50 };

/* Filled by Load and valid until the library is closed: after dlclose they dangle until the next
   Load. */
static void (*freeMemory)(void*);
static void (*getErrorInfo)(ZorvErrorInfo*);
static int (*sendRequest)(int, const wchar_t*, const uint8_t*, uint32_t, uint8_t**, uint32_t*);

/* Leaves with _exit, which runs no exit handlers, so a failure ends the process at once even while
   another thread is logging. */
static void Check(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "failed: %s\n", what);
  _exit(EXIT_FAILURE);
}

static void* Load(const char* path) {
  void* library = dlopen(path, RTLD_LAZY);
  Check(library != NULL, "dlopen");
  *(void**)&freeMemory = dlsym(library, "FreePtrMemory");
  *(void**)&getErrorInfo = dlsym(library, "GetZorvErrorInfo");
  *(void**)&sendRequest = dlsym(library, "SendHttpRequest");
  return library;
}

static void FailOneCall(void) {
  ZorvErrorInfo info = {0};
  sendRequest(0, NULL, NULL, 0, NULL, NULL);
  getErrorInfo(&info);
  Check(info.count == 2, "the error record");
  freeMemory(info.codes);
}

static void* LogForEver(void* unused) {
  for (;;) freeMemory(NULL);
  return unused;
}

/* The thread never returns, so it is detached and nothing joins it. */
static void StartLoggingThread(void) {
  pthread_t thread;
  Check(pthread_create(&thread, NULL, LogForEver, NULL) == 0 && pthread_detach(thread) == 0, "a thread");
  for (int call = 0; call < kWarmUpCalls; ++call) freeMemory(NULL);
}

static void Fork(bool childUsesLibrary) {
  int status = 0;
  const pid_t child = fork();
  /* The child has the forking thread alone: a lock that the logging thread held at that moment
     would have no owner left to release it, and a call could wait for ever. The alarm would then
     kill the child, its status would not be 0, and the check below would fail instead of hanging.
     Leaving through exit runs the exit handlers in the child too. */
  if (child == 0) {
    alarm(kSecondsUntilHung);
    if (childUsesLibrary) FailOneCall();
    exit(EXIT_SUCCESS);
  }
  Check(child > 0 && waitpid(child, &status, 0) == child && status == 0, "a child");
}

static void Reload(const char* path, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    void* library = Load(path);
    FailOneCall();
    Check(dlclose(library) == 0, "dlclose");
  }
  /* No fork handler may be left pointing into the unloaded library. */
  Fork(false);
}

/* Also ends the process while the other thread is still logging. */
static void ForkBesideLogging(const char* path, int rounds) {
  Load(path);
  StartLoggingThread();
  for (int round = 0; round < rounds; ++round) Fork(true);
}

int main(int argc, char** argv) {
  Check(argc == 4, "usage");
  (strcmp(argv[2], "reload") == 0 ? Reload : ForkBesideLogging)(argv[1], atoi(argv[3]));
  return EXIT_SUCCESS;
}

// Sets up log4cplus for itself, then loads the library, signs and logs on, as a plug-in host would.
// Usage: log4cplus_host <library> <certificate file> <log file>
#include <dlfcn.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>
#include <zorv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::exit(EXIT_FAILURE);
}

// Function is a function type such as decltype(SignData). The header's declaration gives the
// signature without being called, so the program needs no link to the library.
template <class Function>
Function* Export(void* library, const char* name) {
  auto* function = reinterpret_cast<Function*>(dlsym(library, name));
  Check(function != nullptr, name);
  return function;
}

void Sign(void* library, const char* certificateFile) {
  std::ifstream file(certificateFile, std::ios::binary);
  const std::vector<uint8_t> cert{std::istreambuf_iterator<char>(file), {}};
  // sizeof counts the terminating zero, so 11 bytes are signed.
  const uint8_t content[] = "a document";
  uint8_t* signature = nullptr;
  uint32_t size = 0;
  Check(Export<decltype(SignData)>(library, "SignData")(content, sizeof content, cert.data(), cert.size(),
                                                        nullptr, nullptr, 0, &signature, &size) == 1,
        "SignData");
  // The library allocated the signature, so it goes back through the library's own function, and
  // before dlclose.
  Export<decltype(FreePtrMemory)>(library, "FreePtrMemory")(signature);
}

}  // namespace

int main(int argc, char** argv) {
  Check(argc == 4, "usage");
  // Declared first and so destroyed last: log4cplus must outlive the appender and the logger
  // below.
  const log4cplus::Initializer initializer;
  const log4cplus::SharedAppenderPtr appender(new log4cplus::FileAppender(argv[3]));
  // Writes the bare message and a line end, so the log holds exactly the host's words, and a line
  // from elsewhere would stand out.
  appender->setLayout(std::make_unique<log4cplus::PatternLayout>("%m%n"));
  log4cplus::Logger host = log4cplus::Logger::getRoot();
  host.addAppender(appender);
  host.setLogLevel(log4cplus::INFO_LOG_LEVEL);

  LOG4CPLUS_INFO(host, "host: before loading");
  void* library = dlopen(argv[1], RTLD_NOW);
  Check(library != nullptr, "dlopen");
  LOG4CPLUS_INFO(host, "host: loaded");
  Sign(library, argv[2]);
  LOG4CPLUS_INFO(host, "host: signed");
  Check(dlclose(library) == 0, "dlclose");
  // Logged after the library's code is gone: the host's logger and appender must not depend on it.
  LOG4CPLUS_INFO(host, "host: unloaded");
  return EXIT_SUCCESS;
}

// Gives each test process a fresh HOME, which is also its working directory. The library reads HOME while
// it loads, so this is a shared object of its own that the loader starts earlier. A child process keeps
// the home of its parent.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr char kMarker[] = "ZORV_TEST_HOME";

class TemporaryHome {
 public:
  TemporaryHome() {
    if (std::getenv(kMarker)) return;
    path_ = std::filesystem::temp_directory_path() / "zorv-test-XXXXXX";
    if (!mkdtemp(path_.data())) std::abort();
    owner_ = getpid();
    setenv(kMarker, path_.c_str(), 1);
    setenv("HOME", path_.c_str(), 1);
    setenv("ZORV_MACHINE_DIR", (path_ + "/machine").c_str(), 1);
    std::filesystem::current_path(path_);
  }

  ~TemporaryHome() {
    if (owner_ != getpid() || std::getenv("ZORV_TEST_KEEP_HOME")) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
  pid_t owner_ = 0;
};

const TemporaryHome home;

}  // namespace

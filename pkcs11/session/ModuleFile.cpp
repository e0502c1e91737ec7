#include "pkcs11/session/ModuleFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>

#include "base/FileTrust.h"

namespace pkcs11 {
namespace {

namespace fs = std::filesystem;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }

  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ProcName(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

/// Whether the loader answers to the name without opening anything: it does for an object that was loaded
/// under it, or that a load under it found loaded already.
bool IsKnownName(const std::string& name) {
  void* known = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (known) dlclose(known);
  dlerror();
  return known != nullptr;
}

/// Loads the file of the descriptor. An earlier module may still be known by the name of a descriptor with
/// the same number, and would be answered; so the number is chosen while it holds /dev/null, which no
/// loaded object is, and takes the module only once the loader has not answered to its name.
void* LoadThrough(const Descriptor& module) {
  std::list<Descriptor> tried;
  for (;;) {
    const Descriptor& spare = tried.emplace_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (spare.get() < 0) return nullptr;
    const std::string name = ProcName(spare.get());
    if (IsKnownName(name)) continue;
    return dup3(module.get(), spare.get(), O_CLOEXEC) < 0 ? nullptr : dlopen(name.c_str(), RTLD_LAZY);
  }
}

/// The folders on the real way to `file`.
bool FoldersAreTrustworthy(const fs::path& file) {
  return IsTrustworthyFolder(file.parent_path());
}

}  // namespace

void* LoadModuleFile(const std::string& name, std::wstring& complaint) {
  complaint = L" can't load library";
  // For an empty name the loader would answer with the main program.
  if (name.empty()) return nullptr;
  if (name.find('/') == std::string::npos) return dlopen(name.c_str(), RTLD_LAZY);

  // A path descriptor opens nothing, so a FIFO or a device is not woken.
  Descriptor file(open(name.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || fstat(file.get(), &status) != 0) return nullptr;
  if (!S_ISREG(status.st_mode)) {
    complaint = L" is not a regular file";
    return nullptr;
  }
  std::error_code unknown;
  const fs::path named = fs::absolute(name, unknown);
  const fs::path opened = fs::read_symlink(ProcName(file.get()), unknown);
  if (unknown || !IsTrustworthyFile(status, named) || !FoldersAreTrustworthy(opened)) {
    complaint = L" can be written by another user, or lies in a folder that can";
    return nullptr;
  }
  return LoadThrough(file);
}

}  // namespace pkcs11

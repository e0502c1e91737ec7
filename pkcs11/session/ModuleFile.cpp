#include "pkcs11/session/ModuleFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "base/FileDescriptor.h"
#include "base/FileTrust.h"
#include "base/ScopeExit.h"

namespace pkcs11 {
namespace {

namespace fs = std::filesystem;

std::string ProcName(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

/// The device and inode of the file mapped at `address`, as the kernel shows them in the process's maps;
/// empty where no file is mapped. The kernel's numbers there need not be those of stat(2), on btrfs say, so
/// they are compared only with each other.
std::string MappedFileAt(const void* address) {
  const auto place = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::string access, offset, device, inode;
    fields >> std::hex >> from >> dash >> to >> access >> offset >> device >> inode;
    if (fields && from <= place && place < to) return inode == "0" ? "" : device.append(" ").append(inode);
  }
  return "";
}

/// The same for the file of `judged`, which is mapped for as long as this takes.
std::string MappedFileOf(const FileDescriptor& judged) {
  // Through the descriptor's own link the kernel opens the file that it holds, without looking up a name.
  const FileDescriptor file(open(ProcName(judged.get()).c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return "";
  void* const page = mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, file.get(), 0);
  if (page == MAP_FAILED) return "";
  const ScopeExit unmap([page] { munmap(page, 1); });
  return MappedFileAt(page);
}

/// Whether the object that the loader gave is the file of `judged`: the loader answers a name with the
/// object that it loaded under it before, which may be another file than the one under it now.
bool IsLoadedFrom(void* library, const FileDescriptor& judged) {
  link_map* object = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &object) != 0 || !object) return false;
  const std::string loaded = MappedFileAt(object->l_ld);
  return !loaded.empty() && loaded == MappedFileOf(judged);
}

/// Loads the judged file by its real path, so that its folder is the module's $ORIGIN and the libraries that
/// it ships beside itself are found; no other user can change what that path leads to, as every folder on
/// it passed. The object is kept only when it is the file that was judged.
void* LoadByRealPath(const FileDescriptor& judged, const struct stat& status, const fs::path& real,
                     std::wstring& complaint) {
  // A path that leads elsewhere by now is not given to the loader, which would run that file's initialisers.
  struct stat named {};
  if (stat(real.c_str(), &named) != 0 || !SameFile(named, status)) return nullptr;
  void* library = dlopen(real.c_str(), RTLD_LAZY);
  if (library && !IsLoadedFrom(library, judged)) {
    dlclose(library);
    complaint = L" was loaded from another file than the one judged";
    return nullptr;
  }
  return library;
}

}  // namespace

void* LoadModuleFile(const std::string& name, std::wstring& complaint) {
  complaint = L" can't load library";
  // For an empty name the loader would answer with the main program.
  if (name.empty()) return nullptr;
  if (name.find('/') == std::string::npos) return dlopen(name.c_str(), RTLD_LAZY);

  // A path descriptor opens nothing, so a FIFO or a device is not woken.
  const FileDescriptor file(open(name.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return nullptr;
  if (!S_ISREG(status.st_mode)) {
    complaint = L" is not a regular file";
    return nullptr;
  }
  // Every link on the way to the file is judged with the folder that holds it, and then the way that the
  // loader will take.
  std::error_code unknown;
  const fs::path real = fs::read_symlink(ProcName(file.get()), unknown);
  if (unknown || !IsTrustworthyFile(status, name) || !IsTrustworthyFile(status, real)) {
    complaint = L" can be written by another user, or lies in a folder that can";
    return nullptr;
  }
  // The loader would replace $ORIGIN, $LIB or $PLATFORM in a path by folders of its own choice.
  if (real.native().find('$') != std::string::npos) {
    complaint = L" has a \"$\" in its real path";
    return nullptr;
  }
  return LoadByRealPath(file, status, real, complaint);
}

}  // namespace pkcs11

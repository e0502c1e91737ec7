#include "runtime/log/LogPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "base/FileTrust.h"
#include "certdata/Common.h"
#include "runtime/files/NamedFile.h"
#include "runtime/files/Paths.h"
#include "runtime/text/Text.h"

namespace {

constexpr wchar_t kLogName[] = L"zorvLog.log";

// One file name, with a colon and a backslash in it.
constexpr char kOverrideFile[] = "C:\\zorvLogSetting.txt";
constexpr size_t kLongestOverride = 259;

constexpr mode_t kLogMode = 0600;

/// Whoever can write the override file, or replace it, chooses a file for this process to append to. Judged
/// before the trace log is open, so quietly.
bool IsTrusted(const FileDescriptor& file) {
  struct stat status {};
  std::error_code unknown;
  const std::filesystem::path folder = std::filesystem::current_path(unknown);
  return fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && !unknown &&
         IsOwnAndUnsharedFile(status, folder / kOverrideFile);
}

/// Empty when there is no override.
std::string ReadOverride() {
  // The open file is checked, not its name, and a planted pipe must not stall the load.
  const FileDescriptor file(open(kOverrideFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file || !IsTrusted(file)) return {};

  char head[kLongestOverride + 1] = {};
  if (read(file.get(), head, kLongestOverride) <= 0) return {};
  std::string_view line(head);
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

bool MayLogTo(const std::string& path) {
  // So the name is the one that the logger then opens: in a sticky folder it cannot be planted meanwhile.
  if (const auto place = OpenForWriting(path, kLogMode)) {
    // A character device takes a log as it takes any output: /dev/null turns the log off.
    return S_ISREG(place->status.st_mode) || S_ISCHR(place->status.st_mode);
  }
  // A FIFO without a reader, a socket, a folder, or what someone else planted in a sticky folder. Any other
  // failure may pass.
  return errno != ENXIO && errno != EINVAL && errno != EISDIR && errno != EACCES;
}

std::string ChooseLogPath() {
  const std::string usual = ToUtf8(getPath() + Common::fileNameDelimiterW() + kLogName);
  const std::string chosen = ToUtf8(FromCp1252(ReadOverride()));
  for (const std::string& path : {chosen, usual}) {
    if (!path.empty() && MayLogTo(path)) return path;
  }
  return {};
}

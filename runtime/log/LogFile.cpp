#include "runtime/log/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr off_t kMaxFileSize = 50L << 20;
constexpr char kBackupSuffix[] = ".1";
constexpr mode_t kLogMode = 0600;

}  // namespace

bool LogFile::Open() {
  Close();
  return (held_ && OpenAsJudged()) || OpenByWalking();
}

bool LogFile::OpenAsJudged() {
  if (link_ && !LinkStands()) return false;
  struct stat status {};
  file_ = OpenForAppending(folder_, name_, kLogMode, status);
  size_ = status.st_size;
  rolls_ = S_ISREG(status.st_mode);
  return static_cast<bool>(file_);
}

/// A link never changes: another text makes another link, with another number while the old one is held.
bool LogFile::LinkStands() const {
  struct stat status {};
  return fstatat(link_->folder.get(), link_->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(status.st_mode) && SameFile(status, link_->status);
}

bool LogFile::OpenByWalking() {
  held_ = false;
  link_.reset();
  auto place = OpenForWriting(path_, kLogMode);
  if (!place || !(S_ISREG(place->status.st_mode) || S_ISCHR(place->status.st_mode))) return false;
  if (!place->folder) {
    // Through /proc, as for /dev/stdout: no folder to hold, nor to roll the file over in.
    file_ = ReopenForWriting(*place);
    size_ = place->status.st_size;
    rolls_ = false;
    return file_ && fcntl(file_.get(), F_SETFL, fcntl(file_.get(), F_GETFL) | O_APPEND) == 0;
  }
  folder_.folder = std::move(place->folder);
  name_ = std::move(place->name);
  link_ = std::move(place->lastLink);
  held_ = fstat(folder_.folder.get(), &folder_.status) == 0;
  return held_ && OpenAsJudged();
}

void LogFile::Append(std::string_view entry) {
  if (!file_) return;
  while (!entry.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(write(file_.get(), entry.data(), entry.size()));
    if (count <= 0) return;
    entry.remove_prefix(static_cast<size_t>(count));
    size_ += count;
  }
  if (size_ > kMaxFileSize && rolls_) RollOver();
}

void LogFile::RollOver() {
  const std::string backup = name_ + kBackupSuffix;
  const int folder = folder_.folder.get();
  // When that fails, the file grows on until the next call tries again.
  if (renameat(folder, name_.c_str(), folder, backup.c_str()) != 0) {
    rolls_ = false;
    return;
  }
  Open();
}

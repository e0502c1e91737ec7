#include "runtime/files/OutputFile.h"

#include <sys/stat.h>

#include <optional>

#include "base/AtomicFile.h"
#include "base/WriteBack.h"
#include "certdata/Common.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/NamedFile.h"
#include "runtime/files/Paths.h"

namespace {

/// Why no file could be made beside the output: the folder is closed to this user.
bool IsClosedFolder(int reason) {
  return reason == EACCES || reason == EPERM || reason == EROFS;
}

bool WriteAll(int file, ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

/// Writes either to `replacement`, or straight into the file that was opened: a device, an output that is
/// seen as it grows, or a file in a folder where nothing can be made beside it.
struct OutputFile::State {
  WritePlace place;
  std::optional<AtomicFile> replacement;
  off_t written = 0;
  WriteBack writeBack;
  /// Whether the file that this call made stays when the output is discarded.
  bool keep = false;

  ~State() {
    if (!keep) RemoveCreated(place);
  }

  bool Open(const wchar_t* path, Appears appears) {
    const bool opened = Prepare(path, appears);
    keep = opened && appears == Appears::AsWritten;
    return opened;
  }

  bool Prepare(const wchar_t* path, Appears appears) {
    auto opened = OpenForWriting(NativePath(path));
    if (!opened) return false;
    place = std::move(*opened);
    if (!S_ISREG(place.status.st_mode)) return true;
    if (place.folder) {
      FileDescriptor folder(fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
      // A new file gets what open(2) gave the empty one that holds its name.
      replacement.emplace(
          std::move(folder), place.name,
          place.created ? place.status.st_mode & 0777 : AtomicFile::kShared & ~CurrentUmask());
      if (!place.created) replacement->Inherit(place.status);
      if (replacement->IsOpen())
        return appears == Appears::WhenCommitted || (StillNamed() && replacement->Publish());
      if (!IsClosedFolder(errno)) return false;
      replacement.reset();
    }
    // As a shell's redirection would: the old content is overwritten from the start, and cut at the commit.
    place.file = ReopenForWriting(place);
    return place.file && (appears == Appears::WhenCommitted || ftruncate(place.file.get(), 0) == 0);
  }

  bool Write(ByteView bytes) {
    if (replacement) return replacement->Write(bytes);
    if (!WriteAll(place.file.get(), bytes)) return false;
    written += static_cast<off_t>(bytes.size());
    return !S_ISREG(place.status.st_mode) || writeBack.Wrote(place.file.get(), bytes.size());
  }

  bool Commit() {
    const bool published = keep;
    keep = true;
    if (replacement) return (published || StillNamed()) && replacement->Commit();
    if (!S_ISREG(place.status.st_mode)) return true;
    return ftruncate(place.file.get(), written) == 0 && writeBack.Settle() && fsync(place.file.get()) == 0;
  }

  /// Whether the output's name still leads to the file that was opened, so that the replacement lands there.
  bool StillNamed() const {
    struct stat status {};
    return fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(status, place.status);
  }
};

OutputFile::OutputFile() = default;
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

bool OutputFile::Open(const wchar_t* path, Appears appears) {
  state_ = std::make_unique<State>();
  if (!state_->Open(path, appears)) Discard();
  return IsOpen();
}

bool OutputFile::Write(ByteView bytes) {
  if (!state_) return false;
  if (!state_->Write(bytes)) Discard();
  return IsOpen();
}

ByteSink OutputFile::Sink() {
  return [this](ByteView bytes) { Require(Write(bytes)); };
}

bool OutputFile::Commit() {
  const auto state = std::move(state_);
  return state && state->Commit();
}

void OutputFile::Discard() {
  state_.reset();
}

bool Common::WriteDataToFile(const wchar_t* path, ByteView data) {
  return GuardStep(__func__, Error::None, [&] {
    OutputFile file;
    return file.Open(path) && file.Write(data) && file.Commit();
  });
}

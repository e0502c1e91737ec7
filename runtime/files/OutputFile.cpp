#include "runtime/files/OutputFile.h"

#include <sys/stat.h>

#include <optional>

#include "base/AtomicFile.h"
#include "certdata/Common.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/Paths.h"
#include "runtime/files/Zorv_file.h"

namespace {

constexpr int kMostLinks = 40;

/// Where a write to `path` would land, also when that file is yet to be made. Nothing for a loop of links.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
  for (int link = 0; link < kMostLinks; ++link) {
    std::error_code notALink;
    const auto next = std::filesystem::read_symlink(path, notALink);
    // Absolute, since the host may change its directory before the commit.
    if (notALink) return std::filesystem::absolute(path, notALink);
    path = path.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

/// Exactly one of the two is open.
struct OutputFile::State {
  std::optional<AtomicFile> replacement;
  Zorv_file device;

  bool Open(const wchar_t* path) {
    const auto target = FollowLinks(NativePath(path));
    if (!target || !target->has_filename()) return false;

    struct stat old {};
    if (stat(NativePath(path).c_str(), &old) != 0)
      return errno == ENOENT && replacement.emplace(*target).IsOpen();
    if (!S_ISREG(old.st_mode)) return device.open(path, "wb");
    // Renaming alone would replace a write-protected file, and lay open a private one.
    return faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) == 0 &&
           replacement.emplace(*target, AtomicFile::kPrivate).Inherit(old);
  }
};

OutputFile::OutputFile() = default;
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

bool OutputFile::Open(const wchar_t* path) {
  state_ = std::make_unique<State>();
  if (!state_->Open(path)) Discard();
  return IsOpen();
}

bool OutputFile::Write(ByteView bytes) {
  if (!state_) return false;
  if (!(state_->replacement ? state_->replacement->Write(bytes) : state_->device.write(bytes))) Discard();
  return IsOpen();
}

ByteSink OutputFile::Sink() {
  return [this](ByteView bytes) { Require(Write(bytes)); };
}

bool OutputFile::Commit() {
  const auto state = std::move(state_);
  return state && (!state->replacement || state->replacement->Commit());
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

#include "runtime/files/NamedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/FileTrust.h"
#include "runtime/errors/Failure.h"
#include "runtime/log/LoggerRouting.h"
#include "runtime/text/Text.h"

namespace {

constexpr size_t kPieceSize = 64 * 1024;
constexpr mode_t kPrivateFolder = 0700;

bool IsAdmitted(const struct stat& status, FileKinds kinds) {
  if (kinds == FileKinds::Regular) return S_ISREG(status.st_mode);
  return !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode);
}

}  // namespace

FileDescriptor OpenNamedFile(const std::string& path, int flags, FileKinds kinds, mode_t mode) {
  // A FIFO opened for reading, or for writing with a reader, would wait for its peer without O_NONBLOCK.
  FileDescriptor file(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return FileDescriptor();
  if (!IsAdmitted(status, kinds)) {
    errno = EINVAL;
    return FileDescriptor();
  }
  // A device that is read without it would seem to have nothing to give.
  if ((flags & O_NONBLOCK) == 0) fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

std::optional<Bytes> ReadWholeFile(const FileDescriptor& file) {
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) > kLargestLoadedFile)
    return std::nullopt;
  Bytes content;
  content.reserve(static_cast<size_t>(status.st_size) + kPieceSize);
  // Piece by piece up to one byte past the limit, since the file may grow, or not know its size.
  for (;;) {
    const size_t room = std::min(kPieceSize, kLargestLoadedFile + 1 - content.size());
    const size_t filled = content.size();
    content.resize(filled + room);
    const ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), content.data() + filled, room));
    if (count < 0) return std::nullopt;
    content.resize(filled + static_cast<size_t>(count));
    if (content.size() > kLargestLoadedFile) return std::nullopt;
    if (count == 0) return content;
  }
}

namespace {

std::optional<Bytes> LoadFile(const std::string& path, int flags, bool judgeFolders) {
  const FileDescriptor file = OpenNamedFile(path, flags, FileKinds::Regular);
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) return std::nullopt;
  if (judgeFolders ? !IsTrustworthyFile(status, path) : !IsTrustworthy(status, path)) return std::nullopt;
  if (static_cast<uint64_t>(status.st_size) > kLargestLoadedFile) {
    TellPassedOver(path, PassedOver::TooLarge);
    return std::nullopt;
  }
  return ReadWholeFile(file);
}

}  // namespace

std::optional<Bytes> LoadOwnFile(const std::string& path, int flags) {
  return LoadFile(path, flags, /*judgeFolders=*/true);
}

std::optional<Bytes> LoadOwnFileFromTrustedFolder(const std::string& path, int flags) {
  return LoadFile(path, flags, /*judgeFolders=*/false);
}

bool MakePrivateFolder(const std::string& path) {
  return mkdir(path.c_str(), kPrivateFolder) == 0 || errno == EEXIST;
}

void TraceUntrustedPath(const std::filesystem::path& path, PassedOver reason) {
  struct Account {
    const wchar_t* why;
    Error code;
  };
  static constexpr Account kAccounts[] = {
      {L" passed over, since others may have written %ls: another user owns it",
       Error::PassedOverForeignOwner},
      {L" passed over, since others may have written %ls: a group with other members may write it",
       Error::PassedOverSharedGroup},
      {L" passed over, since others may have written %ls: anyone may write it", Error::PassedOverOpenToAll},
      {L" passed over, since it is too large to be read whole: %ls", Error::None},
  };
  const Account& account = kAccounts[static_cast<size_t>(reason)];
  std::wstring line = account.why;
  line.replace(line.find(L"%ls"), 3, FromUtf8(path.native()));
  LoggerRouting::AddTraceMessage(__func__, line);
  if (account.code == Error::None) return;
  const ErrorCodes recorded = ErrorRouting::PeekCodes();
  if (std::ranges::find(recorded, account.code) == recorded.end()) RecordError(account.code);
}

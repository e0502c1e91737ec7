/*
 * Wraps a C stream around a descriptor that OpenNamedFile has opened and judged. Reads, writes and
 * seeks share the stream's one position and its error flag. The flag stays set after a failure, so
 * later reads give nothing until getFileSize rewinds, which clears it.
 */
#include "runtime/files/Zorv_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runtime/Console.h"
#include "runtime/files/Paths.h"
#include "runtime/log/LoggerRouting.h"

namespace {

/// What a regular file still holds; nothing for anything else, which may have no end.
std::optional<size_t> ExpectedRest(std::FILE* stream) {
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // A position past the end counts as nothing left; a negative difference would become a huge
  // size.
  return static_cast<size_t>(std::max<off_t>(status.st_size - ftello(stream), 0));
}

}  // namespace

bool Zorv_file::open(const wchar_t* path, const char* mode, FileKinds kinds) {
  const std::string name = NativePath(path);
  const std::string_view how(mode);
  if (name.empty() || how.empty()) return false;
  const bool both = how.find('+') != std::string_view::npos;
  const int access = both ? O_RDWR : how[0] == 'r' ? O_RDONLY : O_WRONLY;
  // "r+" creates nothing, while "ab" gives O_WRONLY | O_CREAT | O_APPEND.
  const int creation = how[0] == 'w' ? O_CREAT | O_TRUNC : how[0] == 'a' ? O_CREAT | O_APPEND : 0;
  FileDescriptor file = OpenNamedFile(name, access | creation, kinds);
  if (!file) return false;
  stream_.reset(fdopen(file.get(), mode));
  // The stream owns the descriptor only once fdopen succeeds; until then `file` closes it.
  if (stream_) file.release();
  return isOpen();
}

std::optional<Bytes> Zorv_file::read(size_t count) {
  Bytes bytes(count);
  if (count != 0) bytes.resize(std::fread(bytes.data(), 1, count, stream_.get()));
  if (failed()) return std::nullopt;
  return bytes;
}

std::optional<Bytes> Zorv_file::readAll() {
  LoggerRouting::AddTraceMessage(__func__, L"read all");
  // Also moves back to the start, which readLastData relies on to read everything.
  const auto size = getFileSize();
  if (!size) return std::nullopt;
  if (*size != 0) LoggerRouting::AddTraceMessage(__func__, L"read all2");
  auto content = readLastData();
  if (content && !content->empty()) LoggerRouting::AddTraceMessage(__func__, L"read all 3");
  return content;
}

std::optional<Bytes> Zorv_file::readLastData() {
  const auto expected = ExpectedRest(stream_.get());
  auto rest = expected ? read(*expected) : std::nullopt;
  // Fewer bytes than expected means the file shrank meanwhile, so the part is dropped.
  if (!rest || rest->size() != expected) return std::nullopt;
  return rest;
}

std::optional<Bytes> Zorv_file::getLine(size_t limit) {
  Bytes line;
  // The limit is tested before a byte is taken, so none is lost: with limit 4, "abcdef" gives
  // "abc" and the next call starts at "d".
  for (int byte = 0; byte != '\n' && line.size() + 1 < limit && (byte = getByte()) != EOF;) {
    line.push_back(static_cast<uint8_t>(byte));
  }
  if (failed()) return std::nullopt;
  return line;
}

bool Zorv_file::write(ByteView bytes) {
  // Without the flush, a full disk might show only at a later call.
  return bytes.empty() || (std::fwrite(bytes.data(), 1, bytes.size(), stream_.get()) == bytes.size() &&
                           std::fflush(stream_.get()) == 0);
}

bool Zorv_file::seek(int64_t offset, int whence) {
  return fseeko(stream_.get(), offset, whence) == 0;
}

std::optional<int64_t> Zorv_file::getpos() {
  const int64_t position = ftello(stream_.get());
  return position < 0 ? std::nullopt : std::optional(position);
}

std::optional<int64_t> Zorv_file::getFileSize() {
  const auto size = seek(0, SEEK_END) ? getpos() : std::nullopt;
  std::rewind(stream_.get());
  return size;
}

bool Zorv_file::remove(const wchar_t* path) {
  const std::string name = NativePath(path);
  std::error_code absent;
  // Links are followed here, so a link to a device is refused too; a missing name passes and fails
  // in std::remove.
  if (name.empty() || std::filesystem::is_other(name, absent)) return false;
  PrintLine("try delete " + name);
  return std::remove(name.c_str()) == 0;
}

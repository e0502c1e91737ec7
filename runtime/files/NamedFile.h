// Opening a file by a name that someone else may have chosen.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "asn1/Codec.h"
#include "base/Bytes.h"
#include "base/FileDescriptor.h"
#include "base/FileTrust.h"

/// What a named file may turn out to be. A FIFO or a socket never: opening or reading one waits for a peer,
/// perhaps for ever.
enum class FileKinds {
  Regular,
  /// A regular file, a device or a directory.
  NoPipe,
};

/// Where a write to a named file lands: the file, open for writing, and the folder that holds it.
struct WritePlace {
  /// Open only as a place (O_PATH); none when the file was reached through a link of the kernel's own, such
  /// as /dev/stdout, that tells no folder.
  FileDescriptor folder;
  /// The file's name in `folder`.
  std::string name;
  /// Open for writing, not truncated, with O_CLOEXEC and O_NOCTTY; but an existing regular file only as a
  /// place (O_PATH), which ReopenForWriting turns into one that can be written.
  FileDescriptor file;
  /// Of `file` when it was opened.
  struct stat status {};
  /// Whether this call made the file, empty.
  bool created = false;
};

/// Opens `path` for writing where open(2) with O_WRONLY | O_CREAT would, taking the links that it would take,
/// one at a time; a missing file is made with `mode` less the umask. Nothing waits for the peer of a FIFO,
/// and a FIFO or a socket is refused (ENXIO or EINVAL), so is a directory (EISDIR).
///
/// The rule of the kernel's fs.protected_symlinks and fs.protected_regular holds whatever the system says: in
/// a sticky folder that others may write, a link is followed, and an existing file opened, only when it
/// belongs to this user or to the folder's owner (EACCES otherwise). So a link or file that another user
/// planted in /tmp never steers the write.
std::optional<WritePlace> OpenForWriting(const std::string& path, mode_t mode = 0666);

/// The file of `place`, open for writing.
FileDescriptor ReopenForWriting(const WritePlace& place);

/// Removes the file that OpenForWriting made, if it still has its name.
void RemoveCreated(const WritePlace& place);

/// The most that is read of a file loaded whole: that of a value decoded in memory.
inline constexpr size_t kLargestLoadedFile = kLargestDecodedValue;

/// open(2) that never waits for a peer: O_NONBLOCK for the open only, O_CLOEXEC and O_NOCTTY. What `kinds`
/// does not admit is refused with EINVAL once it is open, so a name that changes meanwhile gains nothing.
/// `flags` and `mode` are those of open(2).
FileDescriptor OpenNamedFile(const std::string& path, int flags, FileKinds kinds, mode_t mode = 0666);

/// A whole regular file of at most kLargestLoadedFile bytes, read from where `file` stands; nothing on an
/// error, and for anything larger.
std::optional<Bytes> ReadWholeFile(const FileDescriptor& file);

/// The content of a regular file that only this user or root can have written, nor changed the folders on
/// its way (IsTrustworthyFile), opened with `flags`. Nothing when it cannot be opened, read or trusted, or is
/// larger than kLargestLoadedFile; the trace log tells the last two.
std::optional<Bytes> LoadOwnFile(const std::string& path, int flags = O_RDONLY);

/// The same for a file in a folder that the caller has judged already.
std::optional<Bytes> LoadOwnFileFromTrustedFolder(const std::string& path, int flags);

/// Makes the folder when it is missing, closed to others.
bool MakePrivateFolder(const std::string& path);

/// For untrustedPathObserver: a line in the trace log, and for a file or folder that is not trusted, the
/// reason's code in the thread's error record (once).
void TraceUntrustedPath(const std::filesystem::path& path, PassedOver reason);

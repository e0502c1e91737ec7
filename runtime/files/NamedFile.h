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
  /// When the path's own last part was a link that the walk followed: the folder that holds it and the link,
  /// both open only as places, the link's name, and its status. While the link is held open, no other file
  /// can take its number, so a link at that name with that number is this one.
  struct LastLink {
    FileDescriptor folder;
    std::string name;
    FileDescriptor link;
    struct stat status {};
  };
  std::optional<LastLink> lastLink;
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

/// A folder that OpenForWriting reached and judged, held open so that a file in it can be opened again and
/// again without walking the way anew.
struct HeldFolder {
  /// Open only as a place (O_PATH).
  FileDescriptor folder;
  /// Of `folder` when it was judged.
  struct stat status {};
};

/// Opens `name` in `folder` for appending, with O_NOFOLLOW, O_CLOEXEC and O_NOCTTY, and makes it with `mode`
/// less the umask when it is missing; `status` is then that of the file. Where OpenForWriting walks the whole
/// way, this checks only what can have changed in the held folder: a link at the name is not followed
/// (ELOOP), in a sticky folder that others may write only what belongs to this user or the folder's owner is
/// kept (EACCES), and only a regular file or a character device (EINVAL or EISDIR otherwise). A FIFO with a
/// reader is opened and closed again, and nothing written. ESTALE when the descriptor no longer holds that
/// folder.
FileDescriptor OpenForAppending(const HeldFolder& folder, const std::string& name, mode_t mode,
                                struct stat& status);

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

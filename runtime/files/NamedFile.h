// Opening a file by a name that someone else may have chosen.
#pragma once

#include <fcntl.h>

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

// The folders in which the provider keeps containers and stores.
//
// A file holds three fields: its kind, its content, and the SHA-256 of that content. Files are replaced
// whole, so a reader needs no lock; writers take turns through a lock file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/FileLock.h"
#include "base/Secret.h"

namespace csp {

enum class Location {
  User,     ///< $HOME/.local/share/zorv, closed to others
  Machine,  ///< $ZORV_MACHINE_DIR or /var/lib/zorv, readable by all
};

/// Ends a file's name and begins its content, so a change of format takes a new kind.
using FileKind = std::string_view;

/// A safe file name of bounded length for any bytes: their SHA-256 in hexadecimal.
std::string HashedName(ByteView identity);

/// The same for a caller's text, behind a hint for whoever looks at the folder.
std::string EncodedName(std::string_view name);

class Folder {
 public:
  /// `relative` is ours, or made of encoded names. Nothing when the user has no home. Touches no disk.
  static std::optional<Folder> At(Location location, const std::filesystem::path& relative);

  /// A folder that does not exist counts as readable, and as empty.
  bool IsReadable() const;

  /// Whether only this user or root may have written the folder and those above it (IsTrustworthyFolder).
  /// One that fails reads as empty and takes no change, and so does a file that fails or is too large to be
  /// read whole.
  bool IsTrusted() const;

  /// Whether the file exists, damaged or not; true also when that cannot be told.
  bool Holds(const std::string& name, FileKind kind) const;

  /// Nothing for a file that is missing, unreadable or damaged.
  std::optional<SecretBytes> Read(const std::string& name, FileKind kind) const;

  /// All that `Read` would give, in no particular order.
  std::vector<SecretBytes> ReadAll(FileKind kind) const;

 private:
  friend class FolderWriter;
  Folder(Location location, std::filesystem::path path) : location_(location), path_(std::move(path)) {}

  std::filesystem::path FilePath(const std::string& name, FileKind kind) const;

  Location location_;
  std::filesystem::path path_;
};

/// The one writer of a folder while it lives; creates the folder. Each change is durable when it returns
/// true. When the folder cannot be locked, or its lock file is anything but a regular file that no one else
/// may open (OpenLockFile), every change fails.
class FolderWriter {
 public:
  explicit FolderWriter(const Folder& folder);

  bool Write(const std::string& name, FileKind kind, ByteView content) const;

  /// Fails when the file does not exist.
  bool Remove(const std::string& name, FileKind kind) const;

 private:
  const Folder& folder_;
  FileLock lock_;
};

}  // namespace csp

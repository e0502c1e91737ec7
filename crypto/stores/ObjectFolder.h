#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/FileLock.h"

/// The folder of one store and kind in the directory store. Each operation locks the folder's lock file, made
/// private to this user, against other threads and processes, so a reader never finds an object missing in
/// the middle of its replacement. When that file cannot be locked, or anything else holds its name (see
/// OpenLockFile), changes fail and a listing goes on unguarded.
///
/// Folders are made closed to others, and objects private. A folder that someone but this user or root may
/// have written, here or on the way from the home folder (IsTrustworthyFolder), is passed over: the store
/// reads as empty and refuses changes. So is such a file, and one too large to be read whole.
class ObjectFolder {
 public:
  /// Picks files by their content.
  using Match = std::function<bool(ByteView)>;

  static constexpr char kCerts[] = "certs";
  static constexpr char kCrls[] = "crl";

  /// Makes the folders of the standard stores, for both kinds.
  static bool CreateLayout();

  /// Nothing without a root, and for a name that would lead out of the kind's folder. The folder need not
  /// exist.
  static std::optional<ObjectFolder> Open(const char* kind, const std::wstring& store);

  /// The content of each file that can be opened for reading and writing; nothing when the listing fails.
  std::optional<std::vector<Bytes>> ReadAll() const;

  /// Writes a new file, and only then removes those that it replaces. False also when one of them remains.
  bool Install(ByteView der, const Match& replaced) const;

  /// True when some file matched and none remains.
  bool Delete(const Match& match) const;

 private:
  explicit ObjectFolder(std::filesystem::path path) : path_(std::move(path)) {}

  bool IsTrusted() const;
  FileLock LockForChange() const;

  std::optional<std::vector<std::wstring>> getNamesFromStore() const;
  std::optional<std::vector<std::wstring>> Matching(const Match& match) const;
  bool Remove(const std::vector<std::wstring>& files) const;

  std::filesystem::path path_;
};

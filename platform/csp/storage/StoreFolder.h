// A system store on disk: the folder stores/<encoded name>, with one file per certificate or CRL.
#pragma once

#include "platform/csp/storage/Folder.h"

namespace csp {

inline constexpr FileKind kCertificateKind = "cert1";
inline constexpr FileKind kCrlKind = "crl1";

struct StoreEntry {
  Bytes der;
  /// Opaque here; empty for none.
  Bytes property;
};

/// An object's file is named after its `identity`, so that a newer object of the same identity takes its
/// place in one atomic step.
class StoreFolder {
 public:
  /// Nothing for an empty name, and for a store that exists and cannot be read.
  static std::optional<StoreFolder> Open(Location location, std::string_view name);

  /// In the order of installation. Damaged files are left out.
  std::vector<StoreEntry> List(FileKind kind) const;

  /// An entry without a property inherits that of the one it replaces.
  bool Put(FileKind kind, ByteView identity, ByteView der, ByteView property) const;

  /// Fails unless the stored object is still `der`.
  bool Remove(FileKind kind, ByteView identity, ByteView der) const;

 private:
  explicit StoreFolder(Folder folder) : folder_(std::move(folder)) {}

  Folder folder_;
};

}  // namespace csp

#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "certdata/parsed/ParsedName.h"

struct Extension;
struct RevokedCertificate;
struct TbsCertList;

/// Whether an entry extension is critical and none of those that an entry is read for.
bool IsUnknownCriticalEntryExtension(const Extension& extension);

/// The entries of a CRL by serial number and by the issuer that each belongs to. Borrows the CRL's fields.
class RevokedIndex {
 public:
  explicit RevokedIndex(const TbsCertList& crl);

  /// The first entry with this number, in the CRL's order, or null. With an `issuer`, only the entries that
  /// belong to it count.
  const RevokedCertificate* Find(ByteView serial, const ParsedName* issuer) const;

  /// Whether some entry has a critical extension that is not understood, or names its issuer in a way that
  /// is not understood, so that the CRL cannot show that a certificate is not listed (RFC 5280 5.3).
  bool HasUnprocessableEntry() const { return hasUnprocessableEntry_; }

 private:
  struct Entry {
    std::string_view serial;
    const ParsedName* issuer;
    const RevokedCertificate* fields;
  };

  std::vector<std::unique_ptr<const ParsedName>> issuers_;
  std::vector<Entry> entries_;  // sorted by serial, and then in the CRL's order
  bool hasUnprocessableEntry_ = false;
};

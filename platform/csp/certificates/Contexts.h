// What lies behind certificate and CRL contexts.
#pragma once

#include <memory>

#include "platform/csp/certificates/SignedObjects.h"
#include "platform/csp/storage/StoreFolder.h"

namespace csp {

/// Behind an HCERTSTORE. A value: contexts keep a copy.
class OpenStore {
 public:
  OpenStore(StoreFolder folder, bool readOnly) : folder_(std::move(folder)), readOnly_(readOnly) {}

  const StoreFolder& ForReading() const { return folder_; }

  /// Null for a store that was opened read-only.
  const StoreFolder* ForWriting() const { return readOnly_ ? nullptr : &folder_; }

 private:
  StoreFolder folder_;
  bool readOnly_;
};

/// A store's objects of one kind when an enumeration began.
struct Listing {
  OpenStore store;
  std::vector<StoreEntry> entries;
};

/// Where a context came from; no listing for one that was made from bytes.
struct Origin {
  std::shared_ptr<const Listing> listing;
  size_t index = 0;
};

/// The two kinds of context have the same shape, so that the store calls are written once.
struct CertificateContext : CERT_CONTEXT {
  static constexpr FileKind kKind = kCertificateKind;

  /// Null for bytes that are no certificate.
  static std::unique_ptr<CertificateContext> Create(StoreEntry entry);
  ByteView Identity() const { return Encoded; }

  Bytes der;
  CertificateParts parts;
  /// The reference to the private key; callers may set it through their const pointer.
  mutable Bytes property;
  Origin origin;
};

struct CrlContext : CRL_CONTEXT {
  static constexpr FileKind kKind = kCrlKind;

  static std::unique_ptr<CrlContext> Create(StoreEntry entry);
  Bytes Identity() const { return CrlSeries(parts); }

  Bytes der;
  CrlParts parts;
  Origin origin;
};

inline const CertificateContext* ObjectOf(PCCERT_CONTEXT context) {
  return static_cast<const CertificateContext*>(context);
}

inline const CrlContext* ObjectOf(PCCRL_CONTEXT context) {
  return static_cast<const CrlContext*>(context);
}

}  // namespace csp

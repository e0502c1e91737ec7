#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "certdata/Common.h"
#include "certdata/ParsedCert.h"
#include "certdata/ParsedCrl.h"

inline constexpr wchar_t kRootStore[] = L"ROOT";
inline constexpr wchar_t kCaStore[] = L"CA";
inline constexpr wchar_t kMyStore[] = L"MY";

/// The certificates (CertInStore) or CRLs (CrlsInStore) of one store at one moment. Immutable, so threads
/// share it without locks. The cost of a lookup does not grow with the number of unrelated objects.
template <class Parsed>
class StoreList {
 public:
  using Ptr = std::shared_ptr<const Parsed>;

  /// Leaves out what does not decode. An object that `earlier` has too is taken from it instead of decoded
  /// again.
  static std::shared_ptr<const StoreList> Parse(const std::vector<Bytes>& encodings,
                                                const StoreList* earlier);

  explicit StoreList(std::vector<Ptr> objects);

  /// The object with this DER, or null.
  Ptr Find(ByteView der) const;

  /// The certificates with this subject, or the CRLs with this issuer, in the store's order.
  std::vector<Ptr> FindByName(const ParsedName& name, NameMatch match) const;

  /// In the store's order.
  const std::vector<Ptr> items;

 private:
  /// From keys that the items own to ascending positions.
  using Index = std::unordered_map<std::string_view, std::vector<size_t>>;
  struct NameIndexes {
    Index byDer;
    Index byFields;
    Index byAttributes;
  };

  NameIndexes IndexNames() const;

  std::unordered_map<std::string_view, Ptr> byDer_;
  Lazy<NameIndexes> names_;
};

/// The first certificate of `store` (which may be null) that `signer` names by issuer and serial number, or
/// null.
CertPtr FindSigner(const CertInStore* store, const SignerIdentifier& signer);

#pragma once

#include <string>

#include "base/Bytes.h"
#include "certdata/names/CertRdn.h"
#include "runtime/CallerMemory.h"

struct Name;

enum class NameMatch {
  /// The equality of Cert_RDN, which ignores uncommon attributes: for candidates that a signature will
  /// confirm.
  Fields,
  /// The equality of CanonicalName: for wherever the name alone decides.
  AllAttributes,
};

/// A distinguished name in all the forms in which it is compared. Does not refer to the Name it was made
/// from.
class ParsedName {
 public:
  explicit ParsedName(const Name& name);

  ByteView Der() const { return der_; }
  const Cert_RDN& Record() const { return *record_; }

  /// Equal keys mean equal names. The reverse fails for a key made before the host changed its locale, which
  /// is why Matches and the store indexes also try the DER.
  const std::string& Key(NameMatch match) const {
    return match == NameMatch::Fields ? fieldsKey_ : attributesKey_;
  }

  bool Matches(const ParsedName& other, NameMatch match) const {
    return der_ == other.der_ || Key(match) == other.Key(match);
  }

 private:
  Bytes der_;
  RecordPtr<Cert_RDN> record_;
  std::string fieldsKey_;
  std::string attributesKey_;
};

#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "certdata/extensions/ExtensionRecords.h"
#include "certdata/parsed/KeyId.h"
#include "certdata/parsed/Lazy.h"
#include "certdata/parsed/ParsedName.h"
#include "certdata/parsed/RevokedIndex.h"
#include "certdata/parsed/SignedObject.h"
#include "zorv/types.h"

/// A CRL, decoded once and shared instead of copied: `ParsedCrl::Parse(der)`. What is derived from it is made
/// on first use and kept. Der() and Tbs() may be megabytes long: don't hash or compare them for every check.
class ParsedCrl : public SignedObject<ParsedCrl, CertificateList> {
 public:
  using SignedObject::SignedObject;

  const TbsCertList& Fields() const { return Value().tbsCertList; }
  const ParsedName& Issuer() const;
  const KeyId& AuthorityKeyId() const;

  /// Nothing for a time that is absent or malformed.
  std::optional<FILETIME> ThisUpdate() const;
  std::optional<FILETIME> NextUpdate() const;
  /// To the second, both bounds included. A CRL without nextUpdate does not expire; one with a malformed time
  /// is never current.
  bool IsCurrentAt(FILETIME time) const;

  /// Null for a CRL without an extension list.
  const CRLExtensions* Extensions() const;
  /// The first extension of this type, or null.
  const Extension* FindExtension(std::string_view oid) const;

  /// Whether it has a delta indicator, even one that does not decode.
  bool IsDelta() const;
  bool IsIndirect() const;

  const RevokedIndex& Revoked() const;

 private:
  Lazy<ParsedName> issuer_;
  Lazy<KeyId> authorityKeyId_;
  Lazy<RecordPtr<CRLExtensions>> extensions_;
  Lazy<RevokedIndex> revoked_;
};

using CrlPtr = std::shared_ptr<const ParsedCrl>;

#pragma once

#include <memory>
#include <optional>

#include "certdata/extensions/ExtensionRecords.h"
#include "certdata/parsed/KeyId.h"
#include "certdata/parsed/Lazy.h"
#include "certdata/parsed/ParsedName.h"
#include "certdata/parsed/SignedObject.h"
#include "zorv/types.h"

/// A certificate, decoded once and shared instead of copied: `ParsedCert::Parse(der)`. What is derived from
/// it is made on first use and kept.
class ParsedCert : public SignedObject<ParsedCert, Certificate> {
 public:
  using SignedObject::SignedObject;

  const TBSCertificate& Fields() const { return Value().tbsCertificate; }
  const SubjectPublicKeyInfo& PublicKey() const { return Fields().subjectPublicKeyInfo; }
  /// The content octets of the INTEGER.
  ByteView Serial() const { return BytesOf(Fields().serialNumber); }

  const ParsedName& Subject() const;
  const ParsedName& Issuer() const;
  /// Whether issuer and subject have the same attributes. Says nothing about the signature.
  bool IsSelfIssued() const { return Subject().Matches(Issuer(), NameMatch::AllAttributes); }
  /// Whether this is the certificate that `id` names: the same number, and an issuer with the same DER.
  bool Is(const IssuerAndSerialNumber& id) const;

  /// Nothing for a time that is malformed; such a certificate is never valid.
  std::optional<FILETIME> NotBefore() const;
  std::optional<FILETIME> NotAfter() const;

  const KeyId& SubjectKeyId() const;
  const KeyId& AuthorityKeyId() const;

  /// Null for a certificate without an extension list.
  const CertExtensions* Extensions() const;
  /// The same, with an empty record in place of null.
  const CertExtensions& ExtensionsOrNone() const;
  /// Whether an extension appears more than once (RFC 5280 4.2 allows one). Readers that take different
  /// instances disagree on what the certificate says, and the record keeps only the last.
  bool RepeatsAnExtension() const;

 private:
  Lazy<ParsedName> subject_;
  Lazy<ParsedName> issuer_;
  Lazy<std::optional<FILETIME>> notBefore_;
  Lazy<std::optional<FILETIME>> notAfter_;
  Lazy<KeyId> subjectKeyId_;
  Lazy<KeyId> authorityKeyId_;
  Lazy<RecordPtr<CertExtensions>> extensions_;
  Lazy<bool> repeatsAnExtension_;
};

using CertPtr = std::shared_ptr<const ParsedCert>;

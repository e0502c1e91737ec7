// The extension list of a certificate or a request, to and from the flat record CertExtensions.
#pragma once

#include <memory>
#include <string_view>

#include "certdata/extensions/ExtensionRecords.h"

struct Certificate;
struct Extension;
struct Extensions;
template <class T>
class AsnObject;

class ExtensionsParsing {
 public:
  ExtensionsParsing() = delete;

  /// Null only for a null list. What is unknown or does not decode goes to `notInterpreted`, critical or not:
  /// acting on it is the caller's business. The codes of a failed decoding stay in the error record.
  static RecordPtr<CertExtensions> ParsingExtensions(const Extensions* extensions);

  /// The same, for a record that several holders read.
  static std::shared_ptr<const CertExtensions> GetCertExtension(const Extensions* extensions) {
    return ParsingExtensions(extensions);
  }
};

class CertExtensionClass {
 public:
  CertExtensionClass() = delete;

  /// The list that the record asks for, perhaps empty. Basic constraints, key identifiers, name constraints
  /// and raw extensions are never built from it. Raises when an extension can't be built.
  static AsnObject<Extensions> FormateExtensions(const CertExtensions& extensions);

  static AsnObject<Extension> FormateOcspNoCheck();
  static AsnObject<Extension> FormateSOAIdentifier();

  /// Whether the extended key usage lists exactly `oid`; anyExtendedKeyUsage matches only itself.
  static bool IsCertEKUIncludeOID(const Certificate& cert, std::string_view oid);
};

// The extension list of a CRL, to and from the flat record CRLExtensions.
#pragma once

#include <cstdint>

#include "certdata/extensions/ExtensionRecords.h"

struct Extension;
struct Extensions;
template <class T>
class AsnObject;

/// Builders raise on failure; parsers give null for a value that does not decode.
class CRLExtensionsClass {
 public:
  CRLExtensionsClass() = delete;

  /// The CRL number (unless 0), the delta indicator and the freshest CRL; the other members are not written.
  static AsnObject<Extensions> FormateExtensions(const CRLExtensions& extensions);
  static AsnObject<Extension> FormateCRLNumber(const CRLNumber& number);
  static AsnObject<Extension> FormateDeltaIndicator(const DeltaCRLIndicator& indicator);
  static AsnObject<Extension> FormateRevokeReason(int32_t reason);

  /// Null only for a null list. What is unknown or does not decode goes to `notInterpreted`. That includes a
  /// CRL number or base number of over 63 bits, so a null `deltaCrlIndicator` does not prove a complete CRL:
  /// ask FindExtension, and compare numbers as they are encoded.
  static RecordPtr<CRLExtensions> ParsingExtensions(const Extensions* extensions);
  static RecordPtr<CRLNumber> FormatCRLNumberStruct(const Extension& extension);
  static RecordPtr<DeltaCRLIndicator> FormatDeltaCRLIndicatorStruct(const Extension& extension);
};

/// The name keeps its URLs beside its directory names. Null when the value does not decode.
RecordPtr<IssuingDistPoint> FormateIssuingDistPointStruct(const Extension& extension);

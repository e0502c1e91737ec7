/*
 * Converts a CRL's extension list to and from the flat record. Parsing is driven by kReaders,
 * which ties each identifier to a member and its parser; building is written out by hand for the
 * three extensions that are issued. Both kinds of CRL number share EncodeNumber and DecodeNumber,
 * so they have the same range and the same failure behaviour.
 */
#include "certdata/extensions/CRLExtensions.h"

#include "base/Oids.h"
#include "certdata/extensions/AuthInfoAccessCodec.h"
#include "certdata/extensions/AuthKeyIdCodec.h"
#include "certdata/extensions/DistrPointsCodec.h"
#include "certdata/extensions/ExtensionTable.h"
#include "certdata/extensions/SubjectAltNameCodec.h"

namespace {

using Record = CRLExtensions;

// To support another extension, add a member to the record and a row here; without a row it ends
// up in `notInterpreted`. Some parsers serve two identifiers because the syntax is the same: a
// freshest CRL is a list of distribution points, and an issuer alternative name has the form of a
// subject alternative name.
constexpr ExtensionReader<Record> kReaders[] = {
    {oid::kCrlNumber, ReadInto<&Record::crlNumber, CRLExtensionsClass::FormatCRLNumberStruct>},
    {oid::kDeltaCrlIndicator,
     ReadInto<&Record::deltaCrlIndicator, CRLExtensionsClass::FormatDeltaCRLIndicatorStruct>},
    {oid::kFreshestCrl, ReadInto<&Record::freshestCrl, FormateCRLDistrPointsStruct>},
    {oid::kIssuingDistributionPoint, ReadInto<&Record::issuingDistPoint, FormateIssuingDistPointStruct>},
    {oid::kAuthorityKeyIdentifier, ReadInto<&Record::authKeyId, FormateAuthKeyIdStruct>},
    {oid::kAuthorityInfoAccess, ReadInto<&Record::authInfoAccess, FormateAuthInfoAccessStruct>},
    {oid::kIssuerAltName, ReadInto<&Record::issuerAltName, FormateSubjectAltNameStruct>},
};

Bytes EncodeNumber(CRLNumber_t number) {
  return EncodeOrFail(number, asn_DEF_CRLNumber, Error::CrlNumberBuildFailed);
}

CRLNumber_t DecodeNumber(const Extension& extension) {
  // The number is copied out by value before the temporary that owns the decoded object is
  // destroyed at the end of the statement.
  return *DecodeOrFail<CRLNumber_t>(ExtensionValue(extension), asn_DEF_CRLNumber);
}

}  // namespace

// The list follows the order of the code: CRL number, delta indicator, freshest CRL. A null member
// is skipped, and if all are null the list comes back empty, not null.
AsnObject<Extensions> CRLExtensionsClass::FormateExtensions(const CRLExtensions& extensions) {
  const AutoLogger trace(__func__);
  auto list = AsnObject<Extensions>::Create();
  // A number of 0 is left out quietly, whereas a delta indicator with base 0 raises.
  if (extensions.crlNumber && extensions.crlNumber->number != 0) {
    AppendItem(*list, FormateCRLNumber(*extensions.crlNumber));
  }
  if (extensions.deltaCrlIndicator) {
    // 0 means "no number", and without its indicator a delta would pass for a complete CRL.
    Require(extensions.deltaCrlIndicator->baseCrlNumber != 0);
    AppendItem(*list, FormateDeltaIndicator(*extensions.deltaCrlIndicator));
  }
  if (extensions.freshestCrl)
    AppendItem(*list, FormateCRLDisrtPoins(*extensions.freshestCrl, oid::kFreshestCrl));
  return list;
}

AsnObject<Extension> CRLExtensionsClass::FormateCRLNumber(const CRLNumber& number) {
  const AutoLogger trace(__func__);
  return MakeExtension(oid::kCrlNumber, number.critical, EncodeNumber(number.number));
}

AsnObject<Extension> CRLExtensionsClass::FormateDeltaIndicator(const DeltaCRLIndicator& indicator) {
  const AutoLogger trace(__func__);
  return MakeExtension(oid::kDeltaCrlIndicator, indicator.critical, EncodeNumber(indicator.baseCrlNumber));
}

// Not traced: it runs once for each entry of a CRL.
AsnObject<Extension> CRLExtensionsClass::FormateRevokeReason(int32_t reason) {
  // Not critical, as RFC 5280 5.3.1 asks for the reason code. The braces reject a narrowing
  // conversion at compile time, should the type of CRLReason_t ever change.
  return MakeExtension(oid::kCrlReason, false,
                       EncodeOrFail(CRLReason_t{reason}, asn_DEF_CRLReason, Error::CrlReasonBuildFailed));
}

RecordPtr<CRLExtensions> CRLExtensionsClass::ParsingExtensions(const Extensions* extensions) {
  return ReadExtensions<Record>(extensions, kReaders);
}

RecordPtr<CRLNumber> CRLExtensionsClass::FormatCRLNumberStruct(const Extension& extension) {
  // Error::None adds no code specific to this extension; a number that does not decode is still
  // recorded as DecodeFailed by GetDecode.
  return ParseExtension<CRLNumber>(__func__, Error::None, extension,
                                   [&](auto& number) { number.number = DecodeNumber(extension); });
}

RecordPtr<DeltaCRLIndicator> CRLExtensionsClass::FormatDeltaCRLIndicatorStruct(const Extension& extension) {
  return ParseExtension<DeltaCRLIndicator>(__func__, Error::None, extension, [&](auto& indicator) {
    indicator.baseCrlNumber = static_cast<uint32_t>(DecodeNumber(extension));
  });
}

// Runs inside ParseExtension, so a raise while decoding gives null and not a half-filled record.
// The optional name and reasons are written only when present.
RecordPtr<IssuingDistPoint> FormateIssuingDistPointStruct(const Extension& extension) {
  return ParseExtension<IssuingDistPoint>(__func__, Error::None, extension, [&](auto& point) {
    const auto value = DecodeOrFail<IssuingDistributionPoint>(ExtensionValue(extension));
    // release() hands the name to the record, which owns it from here on.
    if (value->distributionPoint) point.name = FormatDistrPointName(*value->distributionPoint).release();
    point.onlyContainsUserCerts = IsTrue(value->onlyContainsUserCerts);
    point.onlyContainsCACerts = IsTrue(value->onlyContainsCACerts);
    if (value->onlySomeReasons) point.onlySomeReasons = PackBits(*value->onlySomeReasons);
    point.indirectCRL = IsTrue(value->indirectCRL);
    point.onlyContainsAttributeCerts = IsTrue(value->onlyContainsAttributeCerts);
  });
}

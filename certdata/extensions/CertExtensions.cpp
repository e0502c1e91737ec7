/*
 * Converts the extension list of a certificate or request to and from the flat record, using one
 * table for each direction. Parsing matches identifiers against kReaders; building walks kWriters
 * in order and appends what each row returns. The tables are deliberately independent: some
 * members are read but never written, so a new extension needs a row in each direction that should
 * support it. Extensions that only need to be present are kept as non-null marker pointers.
 */
#include "certdata/extensions/CertExtensions.h"

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "certdata/extensions/AuthInfoAccessCodec.h"
#include "certdata/extensions/AuthKeyIdCodec.h"
#include "certdata/extensions/CertPoliciesCodec.h"
#include "certdata/extensions/DistrPointsCodec.h"
#include "certdata/extensions/ExtensionTable.h"
#include "certdata/extensions/KeyCodecs.h"
#include "certdata/extensions/NameConstraintsCodec.h"
#include "certdata/extensions/PolicyCodecs.h"
#include "certdata/extensions/SignToolCodecs.h"
#include "certdata/extensions/SubjectAltNameCodec.h"

namespace {

using Record = CertExtensions;

// For extensions whose presence is the whole message: the value is not looked at, and the member
// just becomes non-null. The allocation gives the record something it can own like its other
// members.
template <void* Record::*marker>
bool MarkPresent(const Extension&, Record& record) {
  // A repeated extension keeps the first marker; allocating again would lose the earlier block.
  if (!(record.*marker)) record.*marker = AllocateZeroed<uint64_t>();
  return true;
}

// The two marker rows use MarkPresent directly, while the others go through ReadInto, which pairs
// a member with its parser at compile time. CRL distribution points and freshest CRL share a
// parser but fill different members.
constexpr ExtensionReader<Record> kReaders[] = {
    {oid::kExtKeyUsage, ReadInto<&Record::eku, FormateEnhKeyUsStruct>},
    {oid::kKeyUsage, ReadInto<&Record::keyUsage, FormateKeyUsStruct>},
    {oid::kCrlDistributionPoints, ReadInto<&Record::crlDistrPoints, FormateCRLDistrPointsStruct>},
    {oid::kFreshestCrl, ReadInto<&Record::freshestCrl, FormateCRLDistrPointsStruct>},
    {oid::kAuthorityInfoAccess, ReadInto<&Record::authInfoAccess, FormateAuthInfoAccessStruct>},
    {oid::kCertificatePolicies, ReadInto<&Record::policies, FormateCertPoliciesStruct>},
    {oid::kSubjectSignTool, ReadInto<&Record::subjectSignTool, FormateSubjectSignToolStruct>},
    {oid::kIssuerSignTool, ReadInto<&Record::issuerSignTool, FormateIssuerSignToolStruct>},
    {oid::kSubjectAltName, ReadInto<&Record::subjectAltName, FormateSubjectAltNameStruct>},
    {oid::kBasicConstraints, ReadInto<&Record::basicConstraints, FormateBasicConstStruct>},
    {oid::kAuthorityKeyIdentifier, ReadInto<&Record::authKeyId, FormateAuthKeyIdStruct>},
    {oid::kSubjectKeyIdentifier, ReadInto<&Record::subjKeyId, FormateSubjKeyIdentifierStruct>},
    {oid::kPolicyMappings, ReadInto<&Record::policyMappings, FormatePolicyMappingsStruct>},
    {oid::kPolicyConstraints, ReadInto<&Record::policyConstraints, FormatePolicyConstraintsStruct>},
    {oid::kInhibitAnyPolicy, ReadInto<&Record::inhibitAnyPolicy, FormateInhibitAnyPolicyStruct>},
    {oid::kNameConstraints, ReadInto<&Record::nameConstraints, FormateNameConstraintsStruct>},
    {oid::kOcspNoCheck, MarkPresent<&Record::ocspNoCheck>},
    {oid::kSoaIdentifier, MarkPresent<&Record::soaIdentifier>},
};

// A member that holds nothing asks for no extension.
bool HoldsNothing(const KeyUsage& usage) {
  // With no bit set the extension would permit nothing, so it is omitted.
  return usage.bits == 0;
}
bool HoldsNothing(const EnhancedKeyUsage& usage) {
  return usage.count == 0 || !usage.oids;
}
bool HoldsNothing(const AuthInfoAccess& access) {
  return access.count == 0 || !access.descriptions;
}
bool HoldsNothing(const CertPolicies& policies) {
  return policies.count == 0 || !policies.policies;
}
bool HoldsNothing(const SubjectSignTool& tool) {
  return !tool.tool;
}
// Fallback for the remaining types: a non-null member is enough to ask for the extension. This
// matters for inhibitAnyPolicy, where a count of 0 is a meaningful setting. Overloads for specific
// types win over this template, but they must stand above BuildFrom, since lookup there does not
// see ones declared later in this namespace.
bool HoldsNothing(const auto&) {
  return false;
}

// Member, builder and extra arguments are template parameters, so every instance has the same
// plain signature and fits into ExtensionWriter. For example, the rows for crlDistrPoints and
// freshestCrl use one builder and differ in the identifier passed as `arguments`. A null member or
// one that holds nothing gives an empty object and never reaches the builder.
template <auto member, auto build, auto... arguments>
AsnObject<Extension> BuildFrom(const Record& record) {
  const auto* value = record.*member;
  if (!value || HoldsNothing(*value)) return {};
  return build(*value, arguments...);
}

// Only the pointer is tested; what it points to is never read, so a zeroed marker from MarkPresent
// counts as set.
template <void* Record::*marker, auto build>
AsnObject<Extension> BuildIfMarked(const Record& record) {
  return record.*marker ? build() : AsnObject<Extension>();
}

struct ExtensionWriter {
  /// Empty when the record does not ask for the extension.
  AsnObject<Extension> (*build)(const Record&);
  // The code that FormateExtensions passes to FailingWith for this row; Error::None where the row
  // has no code of its own.
  Error failure;
};

/// In the order of the issued list.
constexpr ExtensionWriter kWriters[] = {
    {BuildFrom<&Record::keyUsage, FormateKU>, Error::KeyUsageBuildFailed},
    {BuildFrom<&Record::eku, FormateEKU>, Error::ExtKeyUsageBuildFailed},
    {BuildFrom<&Record::crlDistrPoints, FormateCRLDisrtPoins, oid::kCrlDistributionPoints>,
     Error::CrlPointsBuildFailed},
    {BuildFrom<&Record::freshestCrl, FormateCRLDisrtPoins, oid::kFreshestCrl>, Error::CrlPointsBuildFailed},
    {BuildFrom<&Record::authInfoAccess, FormateAuthorityInfoAccessSyntax>,
     Error::AuthorityInfoAccessBuildFailed},
    {BuildFrom<&Record::policies, FormateCertPolicies>, Error::CertPoliciesBuildFailed},
    {BuildFrom<&Record::subjectSignTool, FormateSubjectSignTool>, Error::SubjectSignToolBuildFailed},
    {BuildFrom<&Record::issuerSignTool, FormateIssuerSignTool>, Error::IssuerSignToolBuildFailed},
    {BuildFrom<&Record::subjectAltName, FormateSubjectAltName>, Error::SubjectAltNameBuildFailed},
    {BuildFrom<&Record::inhibitAnyPolicy, FormateInhibitAnyPolicy>, Error::InhibitAnyPolicyBuildFailed},
    {BuildFrom<&Record::policyConstraints, FormatePolicyConstraints>, Error::PolicyConstraintsBuildFailed},
    {BuildFrom<&Record::policyMappings, FormatePolicyMappings>, Error::PolicyMappingsBuildFailed},
    {BuildIfMarked<&Record::ocspNoCheck, CertExtensionClass::FormateOcspNoCheck>, Error::None},
    {BuildIfMarked<&Record::soaIdentifier, CertExtensionClass::FormateSOAIdentifier>, Error::None},
};

}  // namespace

RecordPtr<CertExtensions> ExtensionsParsing::ParsingExtensions(const Extensions* extensions) {
  return ReadExtensions<Record>(extensions, kReaders);
}

AsnObject<Extensions> CertExtensionClass::FormateExtensions(const CertExtensions& extensions) {
  const AutoLogger trace(__func__);
  auto list = AsnObject<Extensions>::Create();
  for (const ExtensionWriter& writer : kWriters) {
    // An empty result means that the record did not ask for this extension, which is no failure. A
    // builder that can't do its work raises instead, so an extension that was asked for is not
    // dropped silently.
    auto extension = FailingWith(writer.failure, [&] { return writer.build(extensions); });
    if (extension) AppendItem(*list, std::move(extension));
  }
  return list;
}

AsnObject<Extension> CertExtensionClass::FormateOcspNoCheck() {
  const AutoLogger trace(__func__);
  // RFC 6960 defines the value of this extension as NULL, so the octets are a complete NULL
  // element and not empty.
  return MakeExtension(oid::kOcspNoCheck, false, ber::kNullElement);
}

AsnObject<Extension> CertExtensionClass::FormateSOAIdentifier() {
  const AutoLogger trace(__func__);
  // No value at all, not a NULL: existing certificates carry it this way.
  return MakeExtension(oid::kSoaIdentifier, false, {});
}

bool CertExtensionClass::IsCertEKUIncludeOID(const Certificate& cert, std::string_view oid) {
  const AutoLogger trace(__func__);
  // Parses the whole list on each call and keeps nothing, so a caller with many purposes to check
  // does better to parse once. An extended key usage that does not decode leaves `eku` null and
  // gives false, just like an absent one.
  const auto extensions = ExtensionsParsing::ParsingExtensions(cert.tbsCertificate.extensions);
  if (!extensions || !extensions->eku) return false;
  const std::span purposes(extensions->eku->oids, extensions->eku->count);
  // Compares the text of the identifiers, so `oid` must be in the same dotted form as the record's
  // entries. `purposes` only views the array, which `extensions` keeps alive until the return.
  return std::ranges::find(purposes, oid) != purposes.end();
}

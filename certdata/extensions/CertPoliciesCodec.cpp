/*
 * Translates the certificate policies extension between caller records and ASN.1 in both
 * directions. Building goes down from FormateCertPolicies through WritePolicy, WriteQualifier and
 * WriteNotice, each filling a node that its caller has just appended, and a bad field raises out
 * of the whole build. Parsing mirrors this with the Format functions, which return owned records
 * that the level above releases into its raw pointers. The FreeResourse overloads undo that
 * nesting, so a pointer added to a record needs a matching release here.
 */
#include "certdata/extensions/CertPoliciesCodec.h"

#include <algorithm>
#include <limits>

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

// ---- Building ----

void WriteDisplayText(DisplayText& to, const wchar_t* text) {
  // The choice tag must agree with the member filled next, because the encoder picks the member by
  // the tag. Text is written as UTF-8 whatever its characters are.
  to.present = DisplayText_PR_utf8String;
  SetBytes(to.choice.utf8String, AsBytes(NarrowName(StringType::Utf8, text)));
}

// A reference needs both an organization and a number array. The array pointer is required even
// when the count is zero.
void WriteReference(NoticeReference& to, const CP_NoticeReference& reference) {
  Require(reference.organization && reference.noticeNumbers, Error::BadExtensionParameters);
  WriteDisplayText(to.organization, reference.organization);
  for (const int32_t number : CallerList(reference.noticeNumbers, reference.noticeNumberCount)) {
    SetInteger(AppendNew(to.noticeNumbers), number);
  }
}

void WriteNotice(UserNotice& to, const CP_UserNotice& notice) {
  // An empty notice would be valid ASN.1 but tells a reader nothing, so at least one part must be
  // there. Each part is created by Ensure only when given, which keeps the other one absent from
  // the encoding.
  Require(notice.explicitText || notice.noticeRef, Error::BadExtensionParameters);
  if (notice.explicitText) WriteDisplayText(Ensure(to.explicitText), notice.explicitText);
  if (notice.noticeRef) WriteReference(Ensure(to.noticeRef), *notice.noticeRef);
}

void WriteQualifier(PolicyQualifierInfo& to, const CP_PolicyQualifierInfo& info) {
  const std::string_view id = TextOrEmpty(info.policyQualifierId);
  const auto qualifier = AsnObject<Qualifier>::Create();
  // The identifier and the matching pointer must both be there. A CPS identifier with only
  // userNotice set falls through to the failure below.
  if (id == oid::kCpsQualifier && info.cpsUri) {
    qualifier->present = Qualifier_PR_cPSuri;
    SetBytes(qualifier->choice.cPSuri, AsBytes(NarrowName(StringType::Ia5, info.cpsUri)));
  } else if (id == oid::kUserNoticeQualifier && info.userNotice) {
    qualifier->present = Qualifier_PR_userNotice;
    WriteNotice(qualifier->choice.userNotice, *info.userNotice);
  } else {
    Fail(Error::BadExtensionParameters);
  }
  // By now the identifier is known to be one of the two accepted above, so no other can reach the
  // encoding.
  SetOid(to.policyQualifierId, id);
  SetAny(to.qualifier, *qualifier);
}

void WritePolicy(PolicyInformation& to, const CP_PolicyInformation& policy) {
  Require(policy.policyIdentifier, Error::BadExtensionParameters);
  Require(Common::SetObjectIdentifier(to.policyIdentifier, policy.policyIdentifier));
  // Returning before Ensure leaves the optional qualifier list absent. Its ASN.1 type needs at
  // least one element when present, so an empty list must not be created.
  if (policy.qualifierCount <= 0) return;
  for (const auto& qualifier : CallerRecords(policy.qualifiers, policy.qualifierCount)) {
    WriteQualifier(AppendNew(Ensure(to.policyQualifiers)), qualifier);
  }
}

// ---- Parsing ----

std::wstring ReadDisplayText(const DisplayText& text) {
  // The two-octet BMP form needs its own widening. The ASCII-based forms can share the UTF-8 code
  // page, since ASCII text reads the same in it.
  switch (text.present) {
    case DisplayText_PR_bmpString:
      return WidenUnits(kBmpUnitSize, BytesOf(text.choice.bmpString));
    case DisplayText_PR_ia5String:
      return WidenName(kCodePageUtf8, BytesOf(text.choice.ia5String));
    case DisplayText_PR_visibleString:
      return WidenName(kCodePageUtf8, BytesOf(text.choice.visibleString));
    default:
      return WidenName(kCodePageUtf8, BytesOf(text.choice.utf8String));
  }
}

/// Saturates where the number does not fit.
int32_t ReadNoticeNumber(const INTEGER_t& number) {
  using Limits = std::numeric_limits<int32_t>;
  const ByteView octets = BytesOf(number);
  if (octets.empty()) return 0;
  // Certificates exist that have the numbers 128 to 255 in one octet, without the zero that keeps them
  // positive.
  if (octets.size() == 1) return octets.front();
  // The sign bit of the first octet picks the limit for a number that IntegerValue cannot return.
  // A number it can return is clamped instead: 01 00 00 00 00 is 4294967296 and becomes
  // 2147483647.
  const int64_t beyond = static_cast<int8_t>(octets.front()) < 0 ? Limits::min() : Limits::max();
  return static_cast<int32_t>(
      std::clamp<int64_t>(IntegerValue(number).value_or(beyond), Limits::min(), Limits::max()));
}

RecordPtr<CP_NoticeReference> FormatReference(const NoticeReference& value) {
  auto reference = MakeRecord<CP_NoticeReference>();
  reference->organization = CopyTextOrNull(ReadDisplayText(value.organization));
  FillArray(reference->noticeNumbers, reference->noticeNumberCount, Items(value.noticeNumbers),
            ReadNoticeNumber);
  return reference;
}

RecordPtr<CP_UserNotice> FormatNotice(const UserNotice& value) {
  auto notice = MakeRecord<CP_UserNotice>();
  // Both parts are optional in the encoding, and a missing one leaves its pointer as MakeRecord
  // set it.
  if (value.explicitText) notice->explicitText = CopyTextOrNull(ReadDisplayText(*value.explicitText));
  if (value.noticeRef) notice->noticeRef = FormatReference(*value.noticeRef).release();
  return notice;
}

/// The qualifier's own tag decides its kind, whatever its identifier says.
RecordPtr<CP_PolicyQualifierInfo> FormatQualifier(const PolicyQualifierInfo& value) {
  // The qualifier is an open type, so it is decoded in a second step from its stored octets. A
  // failure raises through FillRecords up to the frame in ParseExtension, which drops the whole
  // result and not just this qualifier.
  const auto qualifier = TryDecode<Qualifier>(BytesOf(value.qualifier));
  Require(qualifier);
  auto info = MakeRecord<CP_PolicyQualifierInfo>();
  info->policyQualifierId = CopyText(OidText(value.policyQualifierId));
  // Just one of cpsUri and userNotice is filled, so a reader can tell the kind by which pointer is
  // set.
  if (qualifier->present == Qualifier_PR_cPSuri) {
    info->cpsUri = CopyTextOrNull(WidenName(kCodePage1252, BytesOf(qualifier->choice.cPSuri)));
  } else {
    info->userNotice = FormatNotice(qualifier->choice.userNotice).release();
  }
  return info;
}

RecordPtr<CP_PolicyInformation> FormatPolicy(const PolicyInformation& value) {
  auto policy = MakeRecord<CP_PolicyInformation>();
  policy->policyIdentifier = CopyText(OidText(value.policyIdentifier));
  // FormatQualifier runs once per element, and the pointer and count are filled together because
  // FreeResourse later needs both.
  FillRecords(policy->qualifiers, policy->qualifierCount, Items(value.policyQualifiers), FormatQualifier);
  return policy;
}

}  // namespace

AsnObject<Extension> FormateCertPolicies(const CertPolicies& policies) {
  const AutoLogger trace(__func__);
  // The extension's syntax demands at least one policy, and the parser below holds to the same
  // rule.
  Require(policies.policies && policies.count != 0, Error::BadExtensionParameters);
  const auto value = AsnObject<CertificatePolicies>::Create();
  for (const auto& policy : CallerRecords(policies.policies, policies.count))
    WritePolicy(AppendNew(*value), policy);
  return MakeExtension(oid::kCertificatePolicies, policies.critical, EncodeOrFail(*value));
}

RecordPtr<CertPolicies> FormateCertPoliciesStruct(const Extension& extension) {
  return ParseExtension<CertPolicies>(__func__, Error::None, extension, [&](auto& policies) {
    // The decode carries its own error code, which is why the frame is given Error::None.
    const auto value = DecodeOrFail<CertificatePolicies>(ExtensionValue(extension), Error::BadCertPolicies);
    Require(!Items(*value).empty());
    FillRecords(policies.policies, policies.count, Items(*value), FormatPolicy);
  });
}

void FreeResourse(CertPolicies& policies) {
  FreeArray(policies.policies, policies.count);
}

void FreeResourse(CP_PolicyInformation& policy) {
  FreeAndClear(policy.policyIdentifier);
  FreeArray(policy.qualifiers, policy.qualifierCount);
}

// The identifier and the URI are plain text blocks, while the notice is a record with contents of
// its own and so goes through FreeRecord.
void FreeResourse(CP_PolicyQualifierInfo& qualifier) {
  FreeAndClear(qualifier.policyQualifierId, qualifier.cpsUri);
  FreeRecord(qualifier.userNotice);
}

void FreeResourse(CP_UserNotice& notice) {
  FreeRecord(notice.noticeRef);
  FreeAndClear(notice.explicitText);
}

// The numbers are a flat array without pointers, so one release is enough and the count is not
// needed.
void FreeResourse(CP_NoticeReference& reference) {
  FreeAndClear(reference.organization, reference.noticeNumbers);
}

/*
 * Turns name constraints into two lists of typed values, permitted and excluded. OrderByKind sorts
 * the decoded subtrees by kind, then FormatSubtree converts each one. The value is an untyped
 * pointer, so type and value must always be set and freed as a pair.
 */
#include "certdata/extensions/NameConstraintsCodec.h"

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/CertRdn.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/IpAddress.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

struct SubtreeKind {
  BaseConstraintType type;
  GeneralName_PR alternative;
};

/// In the order of a record's lists.
constexpr SubtreeKind kSubtreeKinds[] = {
    {ZORV_CONSTRAINT_DIRECTORY_NAME, GeneralName_PR_directoryName},
    {ZORV_CONSTRAINT_RFC822_NAME, GeneralName_PR_rfc822Name},
    {ZORV_CONSTRAINT_URI, GeneralName_PR_uniformResourceIdentifier},
    {ZORV_CONSTRAINT_DNS_NAME, GeneralName_PR_dNSName},
    {ZORV_CONSTRAINT_IP_ADDRESS, GeneralName_PR_iPAddress},
};

// The base points into the decoded extension, which has to stay alive until FillRecords is done.
struct Subtree {
  BaseConstraintType type;
  const GeneralName* base;
};

// Subtrees keep their encoded order within a kind, so DNS, IP, DNS comes out as DNS, DNS, IP.
// Kinds outside the table are left out.
std::vector<Subtree> OrderByKind(const GeneralSubtrees* subtrees) {
  std::vector<Subtree> ordered;
  for (const auto& [type, alternative] : kSubtreeKinds) {
    for (const GeneralSubtree& subtree : Items(subtrees)) {
      if (subtree.base.present == alternative) ordered.push_back({type, &subtree.base});
    }
  }
  return ordered;
}

// A directory name gives a Cert_RDN record and the other kinds give text.
void* FormatBase(const GeneralName& base) {
  switch (base.present) {
    case GeneralName_PR_directoryName:
      return Common::FormatCertRDN(base.choice.directoryName).release();
    case GeneralName_PR_iPAddress:
      return CopyTextOrNull(IpRangeText(OctetsOf(base)));
    default:
      return CopyTextOrNull(WidenName(kCodePage1252, OctetsOf(base)));
  }
}

RecordPtr<BaseConstraint> FormatSubtree(const Subtree& subtree) {
  auto constraint = MakeRecord<BaseConstraint>();
  constraint->value = FormatBase(*subtree.base);
  // Without a value the type is reset to none, so a reader never casts a null pointer by its kind.
  constraint->type = constraint->value ? subtree.type : ZORV_CONSTRAINT_NONE;
  return constraint;
}

}  // namespace

RecordPtr<NameConstraints> FormateNameConstraintsStruct(const Extension& extension) {
  return ParseExtension<NameConstraints>(__func__, Error::None, extension, [&](auto& record) {
    const auto value = DecodeOrFail<NameConstraintsSyntax>(ExtensionValue(extension));
    FillRecords(record.permitted, record.permittedCount, OrderByKind(value->permittedSubtrees),
                FormatSubtree);
    FillRecords(record.excluded, record.excludedCount, OrderByKind(value->excludedSubtrees), FormatSubtree);
  });
}

void FreeResourse(NameConstraints& constraints) {
  FreeArray(constraints.permitted, constraints.permittedCount);
  FreeArray(constraints.excluded, constraints.excludedCount);
}

void FreeResourse(BaseConstraint& constraint) {
  // Only a directory name has contents to free before its block. The null check keeps a repeated
  // call harmless, as the type is not reset.
  if (constraint.type == ZORV_CONSTRAINT_DIRECTORY_NAME && constraint.value) {
    FreeResourse(*static_cast<Cert_RDN*>(constraint.value));
  }
  FreeAndClear(constraint.value);
}

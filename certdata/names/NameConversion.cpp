/*
 * Converts decoded names to flat records and back. FormatCertRDN looks each attribute up with
 * FindNameAttribute: those in kNameAttributes gather in a FieldTexts map and become fields of the
 * record, while the others pass through FormatOtherData into `other`. FormatName_t goes the
 * opposite way, building one RDN of one attribute for each field that is set, in table order and
 * then `other`. The order and grouping of a name that was read are therefore not kept.
 */
#include "certdata/names/NameConversion.h"

#include <functional>
#include <map>

#include "certdata/Common.h"
#include "certdata/Der.h"
#include "certdata/names/NameAttributes.h"
#include "certdata/names/RecordLists.h"

namespace {

using FieldTexts = std::map<const NameAttribute*, std::wstring>;

/// Adds the value's text, if it has any, to what the field holds.
void FormateRdnString(FieldTexts& fields, const NameAttribute& attribute, const ANY& value) {
  const auto text = Common::ConvertAttrValueToWString(value);
  if (!text) return;
  const auto [field, isFirst] = fields.try_emplace(&attribute, *text);
  // Organizational units "A" and "B" in two RDNs end up in one field as "A", the separator and
  // "B", in the name's order.
  if (!isFirst) field->second.append(kRdnValueSeparator).append(*text);
}

/// Appends an RDN of one attribute.
void FormateRelDisName_t(Name& name, std::string_view oid, StringType type, const wchar_t* value) {
  AttributeTypeAndValue& attribute = AppendNew(AppendNew(name.choice.rdnsequence));
  // The identifier can be a caller's text from `other`, so it may fail to parse.
  Require(Common::SetObjectIdentifier(attribute.type, oid));
  SetBytes(attribute.value, WriteAttributeValue(type, value));
}

}  // namespace

RecordPtr<Cert_RDN_OtherData> FormatOtherData(const AttributeTypeAndValue& attribute) {
  auto record = MakeRecord<Cert_RDN_OtherData>();
  record->oid = CopyText(OidText(attribute.type));
  if (const auto text = Common::ConvertAttrValueToWString(attribute.value)) record->value = CopyText(*text);
  return record;
}

RecordPtr<Cert_RDN> FormatFirstDirectoryName(const GeneralNames* names) {
  const auto items = Items(names);
  if (items.empty() || items.front().present != GeneralName_PR_directoryName) return nullptr;
  return Common::FormatCertRDN(items.front().choice.directoryName);
}

RecordPtr<Cert_RDN> Common::FormatCertRDN(const Name& name) {
  FieldTexts fields;
  std::vector<std::reference_wrapper<const AttributeTypeAndValue>> others;
  for (const auto& rdn : Items(name.choice.rdnsequence)) {
    // An empty RDN has no front() to read.
    if (Items(rdn).empty()) continue;
    const AttributeTypeAndValue& first = Items(rdn).front();
    if (const NameAttribute* attribute = FindNameAttribute(OidText(first.type))) {
      FormateRdnString(fields, *attribute, first.value);
    } else {
      others.emplace_back(first);
    }
  }

  auto record = MakeRecord<Cert_RDN>();
  for (const auto& [attribute, text] : fields) (*record).*attribute->field = CopyText(text);
  FillRecords(record->other, record->otherCount, others, FormatOtherData);
  return record;
}

AsnObject<Name> Common::FormatName_t(const Cert_RDN& name) {
  auto result = AsnObject<Name>::Create();
  result->present = Name_PR_rdnsequence;
  for (const NameAttribute& attribute : kNameAttributes) {
    if (const wchar_t* value = name.*attribute.field)
      FormateRelDisName_t(*result, attribute.oid, attribute.writtenAs, value);
  }
  // A null array means no other attributes here, whatever the count says; CallerRecords would
  // raise if that count were not zero.
  if (!name.other) return result;
  for (const Cert_RDN_OtherData& other : CallerRecords(name.other, name.otherCount)) {
    Require(other.oid, Error::BadArgument);
    FormateRelDisName_t(*result, other.oid, StringType::Utf8, other.value);
  }
  return result;
}

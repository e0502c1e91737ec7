/*
 * Writes, recognises and removes otherName entries in the name lists of a DVCS request. The
 * writers encode a value where needed and end in SetOtherName, which selects the alternative and
 * fills in type and value. The readers test the alternative before they touch either of these.
 */
#include "services/dvcs/OtherNames.h"

#include <algorithm>
#include <span>

#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "certdata/Common.h"
#include "certdata/names/NameText.h"
#include "runtime/text/Text.h"

namespace {

// Expects a new `name`: an alternative already in it would be overwritten without being released.
void SetOtherName(GeneralName& name, std::string_view type, ByteView value) {
  name.present = GeneralName_PR_otherName;
  SetOid(name.choice.otherName.type_id, type);
  SetBytes(name.choice.otherName.value, value);
}

}  // namespace

Bytes EncodeString(StringType type, std::string_view octets) {
  // The cast relies on the values of StringType being BER tags.
  return ber::WriteElement(static_cast<ber::Tag>(type), AsBytes(octets));
}

void AppendOtherName(GeneralNames*& names, std::string_view type, ByteView value) {
  SetOtherName(AppendNew(Ensure(names)), type, value);
}

void AppendOtherText(GeneralNames*& names, std::string_view type, std::wstring_view text) {
  AppendOtherName(names, type, EncodeString(StringType::Utf8, NarrowName(StringType::Utf8, text)));
}

void SetTransactionId(GeneralName& name, std::wstring_view text) {
  SetOtherName(name, oid::kDvcsTransactionId,
               EncodeString(StringType::Printable, NarrowName(StringType::Printable, text)));
}

bool IsOtherName(const GeneralName& name, std::string_view type) {
  // The alternative is tested first, because `otherName` holds nothing meaningful when another one
  // is selected.
  return name.present == GeneralName_PR_otherName && IsOid(name.choice.otherName.type_id, type);
}

std::optional<std::wstring> OtherNameText(const GeneralName& name) {
  if (name.present != GeneralName_PR_otherName) return std::nullopt;
  return Common::ConvertAttrValueToWString(name.choice.otherName.value);
}

wchar_t* CopyOtherNameText(const GeneralName& name) {
  const std::optional<std::wstring> text = OtherNameText(name);
  return text ? CopyText(*text) : nullptr;
}

// Taken from the end, so that a stranger's long list costs linear time.
void RemoveOtherNames(GeneralNames* names, std::string_view type) {
  if (!names) return;
  const std::span entries(names->list.array, static_cast<size_t>(names->list.count));
  const auto stays = [&](const GeneralName* name) { return !IsOtherName(*name, type); };
  // The partition reorders the pointers in the list's own array and returns the range to be
  // removed. For A x B x, with x the type to remove, the array becomes A B x x and `kept` is 4 - 2
  // = 2; the loop then takes positions 3 and 2.
  const size_t kept = entries.size() - std::ranges::stable_partition(entries, stays).size();
  for (size_t end = entries.size(); end > kept; --end) TakeItem(*names, end - 1);
}

const GeneralName* GetDataLocation(const DVCSRequestInformation& info) {
  const auto locations = Items(info.dataLocations);
  // The emptiness test must come before front().
  if (locations.empty() || locations.front().present != GeneralName_PR_otherName) return nullptr;
  return &locations.front();
}

// The text form of a name: CN=Ivan Petrov, O="Org, Ltd", OID.2.5.4.65=x. It knows no backslash escapes.
#include <algorithm>
#include <iterator>

#include "certdata/Common.h"
#include "certdata/names/CertRdn.h"
#include "certdata/names/NameAttributes.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

constexpr std::string_view kOidKeyPrefix = "OID.";
constexpr std::string_view kWhitespace = " \t";
// A value with one of these is written in quotes. Inside a value, the reader here gives a meaning
// to the comma and the quote alone.
constexpr std::string_view kSpecialCharacters = ",+=\"\n<>#;";
constexpr char kQuote = '"';
constexpr size_t kNone = std::string_view::npos;

struct KeyValue {
  std::string key;
  std::string value;
};

// ---- Reading ----

std::string Unquote(std::string_view value) {
  // Quotes count only as a pair around the whole value. The size check keeps a single quote
  // character from serving as both ends, which would make size() - 2 wrap around.
  if (value.size() < 2 || value.front() != kQuote || value.back() != kQuote) return std::string(value);
  const std::string_view inside = value.substr(1, value.size() - 2);
  std::string plain;
  for (size_t i = 0; i < inside.size(); ++i) {
    plain += inside[i];
    // Of a doubled quote the first is kept and the second skipped, so "a""b" in quotes reads as
    // a"b. A lone quote inside stays.
    if (inside.substr(i, 2) == "\"\"") ++i;
  }
  return plain;
}

/// The length of the first part: up to the first comma that follows `equals` and lies outside quotes.
size_t getToken2(std::string_view text, size_t equals) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // A doubled quote flips the state twice and so leaves it unchanged. After a quote that is
    // never closed, the rest of the text is one part.
    if (text[i] == kQuote) quoted = !quoted;
    // A comma before the equals sign stays in the key, since a part that ended there would have no
    // equals sign for getAttribute to find.
    if (text[i] == ',' && !quoted && i > equals) return i;
  }
  return text.size();
}

/// Every part has an equals sign; a rest without one is dropped.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t equals = text.find('='); equals != kNone; equals = text.find('=')) {
    parts.push_back(text.substr(0, getToken2(text, equals)));
    // Drops the part and its comma; the last part has no comma, so the length is capped. "CN=a,
    // O=b" loses five characters and leaves " O=b", whose space getAttribute trims.
    text.remove_prefix(std::min(text.size(), parts.back().size() + 1));
  }
  return parts;
}

// Splits at the first equals sign, so the value may contain more of them. Trimming comes before
// Unquote, which keeps whitespace that stands inside the quotes.
KeyValue getAttribute(std::string_view part) {
  const size_t equals = part.find('=');
  return {std::string(Trim(part.substr(0, equals), kWhitespace)),
          Unquote(Trim(part.substr(equals + 1), kWhitespace))};
}

bool isEqual(std::string_view a, std::string_view b) {
  return LowerAscii(a) == LowerAscii(b);
}

/// What follows the first "OID." of a key, wherever that stands.
std::optional<std::string> OidInKey(const std::string& key) {
  // The position is found in the lowered copy but used on the key itself, so lowering must not
  // change the length.
  const size_t prefix = LowerAscii(key).find(LowerAscii(kOidKeyPrefix));
  if (prefix == kNone) return std::nullopt;
  return key.substr(prefix + kOidKeyPrefix.size());
}

/// An attribute that has keys is not found by its identifier.
const NameAttribute* FindByKey(const std::string& key) {
  // Unused places in `keys` are empty strings, which would otherwise match the empty key of a part
  // such as "=x".
  const auto isKey = [&](std::string_view known) { return !known.empty() && isEqual(known, key); };
  const auto oid = OidInKey(key);
  for (const NameAttribute& attribute : kNameAttributes) {
    const bool hasKeys = !attribute.keys.front().empty();
    // An attribute without keys is found only through the prefix: "OID." and its identifier match,
    // but a key "INN" does not.
    if (hasKeys ? std::ranges::any_of(attribute.keys, isKey) : oid == attribute.oid) return &attribute;
  }
  return nullptr;
}

// Goes through WidenName, so a zero in the value becomes a visible character and does not cut the
// text short.
wchar_t* CopyValue(const std::string& value) {
  return CopyTextOrNull(WidenName(kCodePageUtf8, AsBytes(value)));
}

RecordPtr<Cert_RDN_OtherData> FormatOtherPart(const KeyValue& part) {
  auto record = MakeRecord<Cert_RDN_OtherData>();
  record->oid = CopyText(part.key);
  record->value = CopyValue(part.value);
  return record;
}

// ---- Writing ----

struct WrittenField {
  std::string key;
  std::vector<std::string> values;  // none when the field is absent
};

WrittenField MakeField(std::string_view key, std::string_view oid, const wchar_t* text) {
  WrittenField field{key.empty() ? std::string(kOidKeyPrefix).append(oid) : std::string(key), {}};
  for (const std::wstring& value : SplitAll(TextOrEmpty(text))) field.values.push_back(ToUtf8(value));
  return field;
}

/// Every fixed field, then the other attributes.
std::vector<WrittenField> FieldsInTextOrder(const Cert_RDN& name) {
  std::vector<WrittenField> fields(std::size(kNameAttributes));
  for (const NameAttribute& attribute : kNameAttributes) {
    // The positions must be exactly 1 to the size of the table, each used once: a repeated one
    // overwrites a field, and one outside the range writes past the vector. Position 1, the common
    // name, goes to index 0.
    fields[attribute.positionInText - 1] =
        MakeField(attribute.keys.front(), attribute.oid, name.*attribute.field);
  }
  // An entry without an identifier is skipped here, while FormatName_t raises for it.
  for (const Cert_RDN_OtherData& other : CallerRecords(name.other, name.otherCount)) {
    if (other.oid) fields.push_back(MakeField("", other.oid, other.value));
  }
  return fields;
}

/// In quotes where the value needs them.
std::string coverAttribute(const std::string& value) {
  // Outer whitespace needs quotes too, because getAttribute would trim it away.
  if (Trim(value, kWhitespace) == value && value.find_first_of(kSpecialCharacters) == kNone) return value;
  std::string quoted(1, kQuote);
  for (const char character : value) quoted.append(character == kQuote ? 2 : 1, character);
  return quoted + kQuote;
}

// Repeats the key for each value, so a field with two values gives two parts and an absent field
// gives none.
void AddAttribut(std::string& text, const WrittenField& field) {
  for (const std::string& value : field.values) {
    text += (text.empty() ? "" : ", ") + field.key + "=" + coverAttribute(value);
  }
}

/// Whether the filter has exactly the field's values under its key, in any order.
bool compareAttribute(const WrittenField& field, const std::vector<KeyValue>& filter) {
  std::vector<std::string> wanted;
  for (const auto& [key, value] : filter) {
    if (isEqual(key, field.key)) wanted.push_back(value);
  }
  // Values are compared exactly, case included, and repeats count. Units "a" and "b" match the
  // filter "OU=b, OU=a" but not "OU=a", and an absent field matches only if the filter does not
  // have its key.
  return std::ranges::is_permutation(field.values, wanted);
}

}  // namespace

RecordPtr<Cert_RDN> Common::ConvertStrToRDN(std::string_view text) {
  auto name = MakeRecord<Cert_RDN>();
  std::vector<KeyValue> others;
  for (const std::string_view part : split(text)) {
    const auto [key, value] = getAttribute(part);
    if (const NameAttribute* attribute = FindByKey(key)) {
      wchar_t*& field = (*name).*attribute->field;
      // When a key is repeated, the last value stays. The old text is freed and its pointer
      // cleared first, so the record holds no dangling pointer if the copy raises.
      FreeAndClear(field);
      field = CopyValue(value);
    } else if (const auto oid = OidInKey(key)) {
      // A part with neither a known key nor the prefix is dropped without an error.
      others.push_back({*oid, value});
    }
  }
  FillRecords(name->other, name->otherCount, others, FormatOtherPart);
  return name;
}

std::string Common::ConvertRDNToStr(const Cert_RDN& name) {
  std::string text;
  for (const WrittenField& field : FieldsInTextOrder(name)) AddAttribut(text, field);
  return text;
}

bool Common::CompareRDN(std::wstring_view filter, const Cert_RDN& name) {
  const std::string text = ToUtf8(filter);
  std::vector<KeyValue> parts;
  // The parts are views into `text`, which must live until getAttribute has copied them into
  // strings.
  std::ranges::transform(split(text), std::back_inserter(parts), getAttribute);
  return std::ranges::all_of(FieldsInTextOrder(name),
                             [&](const WrittenField& field) { return compareAttribute(field, parts); });
}

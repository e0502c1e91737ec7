/*
 * Converts alternative names between a SubjectAlternativeName, which keeps one array per kind of
 * name, and an encoded GeneralNames list. kTextLists ties a kind to its array and count, and
 * writing, reading and freeing all walk that table, so a new textual kind needs a row there. The
 * directory name is a single field outside the table and is handled separately in the three
 * operations.
 */
#include "certdata/extensions/SubjectAltNameCodec.h"

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/CertRdn.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/IpAddress.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

using Record = SubjectAlternativeName;

// Uses pointers to members, so that one row serves any record: names.*texts is the array and
// names.*count its length.
struct TextList {
  GeneralName_PR kind;
  wchar_t** Record::*texts;
  uint32_t Record::*count;
};

/// In the order in which they are written.
constexpr TextList kTextLists[] = {
    {GeneralName_PR_rfc822Name, &Record::emails, &Record::emailCount},
    {GeneralName_PR_iPAddress, &Record::ipAddresses, &Record::ipAddressCount},
    {GeneralName_PR_dNSName, &Record::dnsNames, &Record::dnsNameCount},
    {GeneralName_PR_uniformResourceIdentifier, &Record::uris, &Record::uriCount},
};

void AppendText(GeneralNames& names, GeneralName_PR kind, const wchar_t* text) {
  const std::string narrow = NarrowName(StringType::Ia5, text);
  if (narrow.empty()) return;
  const auto octets = kind == GeneralName_PR_iPAddress ? ParseIpAddress(narrow) : ToBytes(AsBytes(narrow));
  // Tested before AppendNew, so a text that is no address raises without leaving an unfilled
  // element in the list.
  Require(octets);
  SetGeneralName(AppendNew(names), kind, *octets);
}

// Keeps the order of the names within one kind; how different kinds were interleaved in the list
// is not preserved.
std::vector<std::wstring> ReadTexts(const GeneralNames& names, GeneralName_PR kind) {
  std::vector<std::wstring> texts;
  for (const GeneralName& name : Items(names)) {
    if (name.present != kind) continue;
    const ByteView octets = OctetsOf(name);
    std::wstring text =
        kind == GeneralName_PR_iPAddress ? IpAddressText(octets) : WidenName(kCodePageUtf8, octets);
    if (!text.empty()) texts.push_back(std::move(text));
  }
  return texts;
}

RecordPtr<Cert_RDN> FormatLastDirectoryName(const GeneralNames& names) {
  // The record has room for one directory name, so with several in the list the last one wins.
  for (const GeneralName& name : Items(names) | std::views::reverse) {
    if (name.present == GeneralName_PR_directoryName) return Common::FormatCertRDN(name.choice.directoryName);
  }
  return nullptr;
}

}  // namespace

AsnObject<Extension> FormateSubjectAltName(const SubjectAlternativeName& names) {
  const AutoLogger trace(__func__);
  const auto value = AsnObject<GeneralNames>::Create();
  for (const auto& [kind, texts, count] : kTextLists) {
    for (const wchar_t* text : CallerList(names.*texts, names.*count)) AppendText(*value, kind, text);
  }
  if (names.directoryName) AppendDirectoryName(*value, Common::FormatName_t(*names.directoryName));
  // Skipped empty texts add nothing, so a record with nonzero counts can still end up here with an
  // empty list.
  Require(!Items(*value).empty());
  return MakeExtension(oid::kSubjectAltName, names.critical, EncodeOrFail(*value));
}

RecordPtr<SubjectAlternativeName> FormateSubjectAltNameStruct(const Extension& extension) {
  return ParseExtension<Record>(__func__, Error::BadSubjectAltName, extension, [&](Record& names) {
    const auto value = DecodeOrFail<GeneralNames>(ExtensionValue(extension));
    for (const auto& [kind, texts, count] : kTextLists)
      FillTexts(names.*texts, names.*count, ReadTexts(*value, kind));
    // The record takes over ownership of the directory name; FreeResourse gives it back.
    names.directoryName = FormatLastDirectoryName(*value).release();
  });
}

void FreeResourse(SubjectAlternativeName& names) {
  for (const TextList& list : kTextLists) FreeArray(names.*list.texts, names.*list.count);
  FreeRecord(names.directoryName);
}

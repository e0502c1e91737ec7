// The loop that reads an extension list into CertExtensions or CRLExtensions, by a table of the known kinds.
#pragma once

#include <span>
#include <vector>

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/extensions/ExtensionRecords.h"
#include "certdata/names/RecordLists.h"

template <class Record>
struct ExtensionReader {
  std::string_view oid;
  /// False when the extension is to be kept raw.
  bool (*read)(const Extension&, Record&);
};

/// The usual `read`: the parser's result replaces whatever an earlier extension of the kind left in the
/// member.
template <auto member, auto parse, class Record>
bool ReadInto(const Extension& extension, Record& record) {
  FreeRecord(record.*member);
  record.*member = parse(extension).release();
  return record.*member != nullptr;
}

RecordPtr<NotInterpretedCertExt> CopyRawExtension(const Extension* extension);

template <class Record>
RecordPtr<Record> ReadExtensions(const Extensions* extensions,
                                 std::span<const ExtensionReader<Record>> readers) {
  if (!extensions) return nullptr;
  const AutoLogger trace("ParsingExtensions");
  RecordPtr<Record> record = MakeRecord<Record>();
  std::vector<const Extension*> raw;
  for (const Extension& extension : Items(extensions)) {
    const auto reader = std::ranges::find(readers, OidText(extension.extnID), &ExtensionReader<Record>::oid);
    if (reader == readers.end() || !reader->read(extension, *record)) raw.push_back(&extension);
  }
  FillRecords(record->notInterpreted, record->notInterpretedCount, raw, CopyRawExtension);
  return record;
}

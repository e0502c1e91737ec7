/*
 * Converts a chain into the record that callers receive, and releases the contents of such a
 * record. Elements keep their order, the end certificate first. The FreeResourse overloads mirror
 * the formatting, so a new field that owns memory has to be added to both.
 */
#include "validation/path/ChainRecord.h"

#include "certdata/names/RecordLists.h"
#include "validation/path/CertChain.h"

namespace {

RecordPtr<ChainElementInfo> FormatElement(const CertChainElement& element) {
  auto info = MakeRecord<ChainElementInfo>();
  HandOut(element.certificate->Der(), info->encoded, info->length);
  info->code = static_cast<uint32_t>(element.code);
  return info;
}

}  // namespace

RecordPtr<CertificateChain> FormatCertificateChain(const CertChain& chain) {
  auto record = MakeRecord<CertificateChain>();
  FillRecords(record->elements, record->count, chain.elements, FormatElement);
  FillList(record->errors, record->errorCount, Common::GetCertChainError(chain.trustStatus),
           [](const wchar_t* message) { return CopyText(message); });
  // Taken from the trust bits because a bit without a message would leave errorCount at 0.
  record->valid = chain.trustStatus == 0;
  return record;
}

void FreeResourse(ChainElementInfo& element) {
  FreeAndClear(element.encoded);
}

void FreeResourse(CertificateChain& chain) {
  FreeArray(chain.elements, chain.count);
  FreeArray(chain.errors, chain.errorCount);
}

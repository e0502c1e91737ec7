/*
 * Turns a parsed CRL into the plain records of the public interface and frees what those records
 * hold. FormatCRLInfoStruct fills the header fields and then makes one entry record for each
 * revoked certificate, and HandOutCrlInfos repeats that for a whole list.
 */
#include "validation/crl/CrlInfo.h"

#include "certdata/ParsedCrl.h"
#include "runtime/time/Zorv_time.h"
#include "validation/crl/CertRevInfo.h"

namespace {

// Returns an owning raw pointer: the array that FillArray builds takes it over, and the CRLInfo
// overload of FreeResourse gives it back.
CrlEntryInfo* NewEntryInfo(const RevokedCertificate& revoked) {
  const CertRevInfo entry(revoked);
  auto info = MakeRecord<CrlEntryInfo>();
  HandOut(BytesOf(revoked.userCertificate), info->serial, info->serialLength);
  info->revocationDate = entry.revocationTime;
  info->reason = entry.reason;
  return info.release();
}

}  // namespace

void FreeResourse(CRLInfo& info) {
  FreeRecord(info.issuer);
  FreeArray(info.entries, info.entryCount);
  FreeAndClear(info.encoded);
}

void FreeResourse(CrlEntryInfo& entry) {
  FreeAndClear(entry.serial);
}

RecordPtr<CRLInfo> FormatCRLInfoStruct(const ParsedCrl& crl) {
  const TbsCertList& fields = crl.Fields();
  auto info = MakeRecord<CRLInfo>();
  if (fields.version) info->version = static_cast<int32_t>(*fields.version);
  info->issuer = Common::FormatCertRDN(fields.issuer).release();
  info->thisUpdate = Zorv_time::FormateFileTime(fields.thisUpdate);
  // nextUpdate is optional in a CRL; without it the field keeps the value it has from MakeRecord.
  if (fields.nextUpdate) info->nextUpdate = Zorv_time::FormateFileTime(*fields.nextUpdate);
  if (fields.revokedCertificates) {
    FillArray(info->entries, info->entryCount, Items(fields.revokedCertificates), NewEntryInfo);
  }
  HandOut(crl.Der(), info->encoded, info->encodedLength);
  return info;
}

void HandOutCrlInfos(const std::vector<CrlPtr>& crls, CRLInfo**& infos, uint32_t& count) {
  HandOutRecords(infos, count, crls, [](const CrlPtr& crl) { return FormatCRLInfoStruct(*crl); });
}

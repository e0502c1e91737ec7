/*
 * Reads a signer's archive stamps into a list, as stored or by time, and appends a token to the
 * attribute that holds them.
 */
#include "messages/cades/archive/ArchiveStamps.h"

#include <algorithm>

#include "base/Oids.h"
#include "base/Ticks.h"
#include "messages/cms/Attributes.h"

std::vector<TspManagment> StoredArchiveStamps(const AdvancedAttribStruct& attrs) {
  std::vector<TspManagment> stamps;
  stamps.reserve(attrs.attrArchiveTimeStamps.size());
  for (const AsnObject<ContentInfo>& token : attrs.attrArchiveTimeStamps) stamps.emplace_back(*token);
  return stamps;
}

std::vector<TspManagment> ArchiveStampsByTime(const AdvancedAttribStruct& attrs) {
  std::vector<TspManagment> stamps = StoredArchiveStamps(attrs);
  std::ranges::stable_sort(stamps, {}, [](const TspManagment& stamp) {
    // False sorts before true, so at equal times a stamp with proofs comes first. A stamp without
    // a time counts as zero and leads; full ties keep their stored order.
    return std::pair(ToTicks(stamp.GetTspTime().value_or(FILETIME{})), !stamp.IsTspAdvanced());
  });
  return stamps;
}

void AddArchiveStamp(SignerInfo& signer, ByteView token) {
  if (Attribute* archive = FindAttribute(signer.unsignedAttrs, oid::kArchiveTimeStamp)) {
    SetBytes(AppendNew(archive->attrValues), token);
  } else {
    AddAttrToAttrSet(signer.unsignedAttrs, oid::kArchiveTimeStamp, token);
  }
}

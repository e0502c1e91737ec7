/*
 * Reads the time, the reason and the presence of unknown critical extensions out of one CRL entry,
 * all while the object is constructed.
 */
#include "validation/crl/CertRevInfo.h"

#include <algorithm>

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/parsed/RevokedIndex.h"
#include "runtime/time/Zorv_time.h"
#include "validation/RevocationReason.h"

namespace {

int32_t ReasonOf(const RevokedCertificate& entry) {
  const Extension* extension = FindExtension(entry.crlEntryExtensions, oid::kCrlReason);
  if (!extension) return kReasonUnspecified;
  // A reason that does not decode arrives as null, and ReportedReason turns it, like an encoded
  // 12, into 0 (unspecified).
  return ReportedReason(TryDecode<long>(ExtensionValue(*extension), asn_DEF_CRLReason).get());
}

}  // namespace

CertRevInfo::CertRevInfo(const RevokedCertificate& entry)
    : revocationTime(Zorv_time::FormateFileTime(entry.revocationDate)),
      reason(ReasonOf(entry)),
      hasUnknownCriticalExtension(
          std::ranges::any_of(Items(entry.crlEntryExtensions), IsUnknownCriticalEntryExtension)) {}

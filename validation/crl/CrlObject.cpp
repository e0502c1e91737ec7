/*
 * Answers what one CRL says at one distribution point: which reasons it covers, where its delta
 * can be fetched, whether it is current and how it lists a certificate. The reasons are worked out
 * once, in the constructor; the other answers are read from the shared CRL at each call.
 */
#include "validation/crl/CrlObject.h"

#include <algorithm>
#include <span>

#include "certdata/extensions/DistrPointsCodec.h"
#include "runtime/time/FileTime.h"
#include "validation/crl/CertRevInfo.h"
#include "validation/crl/CrlOrder.h"

namespace {

uint32_t CalcReasonsMask(uint32_t flags) {
  return flags & 0xFFFF;
}

// Zero on either side means that this side sets no limit. Masks 0x06 and 0x02 give 0x02, and 0x06
// with 0 gives 0x06. Disjoint masks such as 0x02 and 0x04 give 0, which callers take as covering
// nothing.
uint32_t ComputeInterimReasonsMask(const CRLExtensions* extensions, const DistrPoint* point) {
  const IssuingDistPoint* scope = extensions ? extensions->issuingDistPoint : nullptr;
  const uint32_t ofCrl = scope ? scope->onlySomeReasons : 0;
  const uint32_t ofPoint = point ? point->reasons : 0;
  if (!ofCrl && !ofPoint) return kAllReasons;
  return CalcReasonsMask(ofCrl && ofPoint ? ofCrl & ofPoint : ofCrl | ofPoint);
}

}  // namespace

// The mask is computed from crl_, not from the moved-from parameter, so crl_ must stay declared
// before interimReasonsMask_.
CrlObject::CrlObject(CrlPtr crl, const DistrPoint* point)
    : crl_(std::move(crl)), interimReasonsMask_(ComputeInterimReasonsMask(crl_->Extensions(), point)) {}

bool CrlObject::NeedingDeltaCRL() const {
  return crl_->Extensions() && crl_->Extensions()->freshestCrl;
}

std::set<std::wstring> CrlObject::GetDeltaCrlAddress() const {
  return NeedingDeltaCRL() ? GetUrls(*crl_->Extensions()->freshestCrl) : std::set<std::wstring>();
}

bool CrlObject::IsCRLTimeValidity() const {
  return crl_->IsCurrentAt(CurrentFileTime());
}

bool CrlObject::IsIncludeNotInterpretedExts() const {
  const CRLExtensions* extensions = crl_->Extensions();
  // Asked before the extensions are looked at, because a CRL without any can still hold such an
  // entry.
  if (crl_->Revoked().HasUnprocessableEntry()) return true;
  return extensions &&
         std::ranges::any_of(std::span(extensions->notInterpreted, extensions->notInterpretedCount),
                             [&](const NotInterpretedCertExt* extension) {
                               // A number is understood also when it is too long for its record.
                               return extension->critical &&
                                      !(extension->oid && HasNumber(*crl_, extension->oid));
                             });
}

Bytes CrlObject::GetCrlExtEncode(std::string_view oid) const {
  const Extension* extension = crl_->FindExtension(oid);
  return extension ? TryEncode(*extension) : Bytes();
}

CrlEntryStatus CrlObject::CheckRevokeStatus(const ParsedCert& cert) const {
  const RevokedCertificate* listed =
      crl_->Revoked().Find(cert.Serial(), IsInderectCRL() ? &cert.Issuer() : nullptr);
  if (!listed) return {};
  const CertRevInfo entry(*listed);
  // The entry's time and reason are withheld here, since the unknown extension may change what
  // they mean.
  if (entry.hasUnknownCriticalExtension) return {.reason = kRevocationUndecided};
  return {entry.revocationTime, entry.reason};
}

/*
 * Answers questions about a decoded CRL: who issued it, when it is current, what its extensions
 * say and which entries it revokes. The issuer, key identifier, extension record and revocation
 * index are kept after first use, while the two times are converted from Fields() on every call.
 */
#include "certdata/ParsedCrl.h"

#include "base/Oids.h"
#include "certdata/extensions/CRLExtensions.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "runtime/time/FileTime.h"
#include "runtime/time/Zorv_time.h"

const ParsedName& ParsedCrl::Issuer() const {
  return issuer_.Get([&] { return ParsedName(Fields().issuer); });
}

const KeyId& ParsedCrl::AuthorityKeyId() const {
  return authorityKeyId_.Get([&] { return KeyId::OfAuthority(Fields().crlExtensions); });
}

std::optional<FILETIME> ParsedCrl::ThisUpdate() const {
  return Zorv_time::CheckedTime(Fields().thisUpdate);
}

std::optional<FILETIME> ParsedCrl::NextUpdate() const {
  if (!Fields().nextUpdate) return std::nullopt;
  return Zorv_time::CheckedTime(*Fields().nextUpdate);
}

bool ParsedCrl::IsCurrentAt(FILETIME time) const {
  const int64_t second = ToUnixSeconds(time);
  const auto thisUpdate = ThisUpdate();
  if (!thisUpdate || second < ToUnixSeconds(*thisUpdate)) return false;
  // Tests the field itself, not NextUpdate(), which gives nothing both for an absent time and for
  // a malformed one. Absent means no expiry; malformed falls through to the last line and gives
  // false.
  if (!Fields().nextUpdate) return true;
  const auto nextUpdate = NextUpdate();
  return nextUpdate && second <= ToUnixSeconds(*nextUpdate);
}

const CRLExtensions* ParsedCrl::Extensions() const {
  return extensions_.Get([&] { return CRLExtensionsClass::ParsingExtensions(Fields().crlExtensions); }).get();
}

const Extension* ParsedCrl::FindExtension(std::string_view oid) const {
  // The leading :: is needed: inside the class the plain name finds this member, not the free
  // function.
  return ::FindExtension(Fields().crlExtensions, oid);
}

bool ParsedCrl::IsDelta() const {
  return FindExtension(oid::kDeltaCrlIndicator) != nullptr;
}

// Reads the decoded record, unlike IsDelta, which looks only for the identifier in the encoded
// list.
bool ParsedCrl::IsIndirect() const {
  const CRLExtensions* extensions = Extensions();
  return extensions && extensions->issuingDistPoint && extensions->issuingDistPoint->indirectCRL;
}

const RevokedIndex& ParsedCrl::Revoked() const {
  return revoked_.Get([&] { return RevokedIndex(Fields()); });
}

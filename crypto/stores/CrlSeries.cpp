#include "crypto/stores/CrlSeries.h"

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"

namespace {

ByteView ValueOrEmpty(const ParsedCrl& crl, const char* oid) {
  const Extension* extension = crl.FindExtension(oid);
  return extension ? ExtensionValue(*extension) : ByteView();
}

/// The key identifier; or the whole extension, where that names the key otherwise. Empty when there is
/// neither.
ByteView AuthorityOf(const ParsedCrl& crl) {
  const KeyId& id = crl.AuthorityKeyId();
  if (id.malformed) return {};
  return id.value ? ByteView(*id.value) : ValueOrEmpty(crl, oid::kAuthorityKeyIdentifier);
}

}  // namespace

bool SameCrlSeries(const ParsedCrl& a, const ParsedCrl& b, bool keyRequired) {
  return !(keyRequired && AuthorityOf(a).empty()) && SameBytes(AuthorityOf(a), AuthorityOf(b)) &&
         SameBytes(a.Issuer().Der(), b.Issuer().Der()) && a.IsDelta() == b.IsDelta() &&
         SameBytes(ValueOrEmpty(a, oid::kIssuingDistributionPoint),
                   ValueOrEmpty(b, oid::kIssuingDistributionPoint));
}

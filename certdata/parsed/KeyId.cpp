/*
 * Decodes the first key identifier extension of a list, keeping an absent one apart from one that
 * does not decode.
 */
#include "certdata/parsed/KeyId.h"

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"

KeyId KeyId::OfSubject(const Extensions* extensions) {
  KeyId id;
  if (const Extension* extension = FindExtension(extensions, oid::kSubjectKeyIdentifier)) {
    const auto decoded = TryDecode<OCTET_STRING_t>(ExtensionValue(*extension), asn_DEF_KeyIdentifier);
    id.malformed = !decoded;
    if (decoded) id.value = ToBytes(BytesOf(*decoded));
  }
  return id;
}

KeyId KeyId::OfAuthority(const Extensions* extensions) {
  KeyId id;
  if (const Extension* extension = FindExtension(extensions, oid::kAuthorityKeyIdentifier)) {
    const auto decoded = TryDecode<AuthorityKeyIdentifier>(ExtensionValue(*extension));
    id.malformed = !decoded;
    // The field is optional: without it the value stays empty, yet the extension does not count as
    // malformed.
    if (decoded && decoded->keyIdentifier) id.value = ToBytes(BytesOf(*decoded->keyIdentifier));
  }
  return id;
}

/*
 * Computes every form of the name once; fieldsKey_ reads record_, which must therefore be declared
 * before it.
 */
#include "certdata/parsed/ParsedName.h"

#include "asn1/AsnObject.h"
#include "certdata/Common.h"
#include "certdata/names/CanonicalName.h"

ParsedName::ParsedName(const Name& name)
    : der_(TryEncode(name)),
      record_(Common::FormatCertRDN(name)),
      fieldsKey_(RdnIndexKey(*record_)),
      attributesKey_(CanonicalName(name).Key()) {}

/*
 * Builds the authority key identifier from the certificate of the signer, and parses one into a
 * flat record whose members are filled only for the parts present. FreeResourse releases what the
 * parser handed out: the two byte buffers and the issuer name.
 */
#include "certdata/extensions/AuthKeyIdCodec.h"

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/NameConversion.h"

// The issuer and serial number written here are those of the authority's own certificate, which
// together name that certificate. Its subject would be wrong in this place: it is the issuer of
// the certificate being signed.
AsnObject<Extension> FormateAuthKeyId(const Certificate& authority) {
  const AutoLogger trace(__func__);
  const TBSCertificate& tbs = authority.tbsCertificate;
  const auto value = AsnObject<AuthorityKeyIdentifier>::Create();
  if (const Extension* keyId = FindExtension(tbs.extensions, oid::kSubjectKeyIdentifier)) {
    // The subject key identifier's value is already an encoded OCTET STRING, so it is decoded
    // first to avoid wrapping it twice. release() passes ownership to `value`, which frees it with
    // the rest.
    value->keyIdentifier =
        DecodeOrFail<KeyIdentifier_t>(ExtensionValue(*keyId), asn_DEF_KeyIdentifier).release();
  }

  // The name as it is encoded, not through Cert_RDN: verifiers compare it in its own order.
  AppendDirectoryName(Ensure(value->authorityCertIssuer), Clone(tbs.issuer));
  SetBytes(Ensure(value->authorityCertSerialNumber), BytesOf(tbs.serialNumber));
  return MakeExtension(oid::kAuthorityKeyIdentifier, /*critical=*/false, EncodeOrFail(*value));
}

RecordPtr<AuthKeyIdentifier> FormateAuthKeyIdStruct(const Extension& extension) {
  return ParseExtension<AuthKeyIdentifier>(__func__, Error::BadAuthorityKeyId, extension, [&](auto& record) {
    const auto value = DecodeOrFail<AuthorityKeyIdentifier>(ExtensionValue(extension));
    // All three parts are optional in the syntax, and an absent key identifier or serial number is
    // not an error.
    if (const auto* keyId = value->keyIdentifier) HandOut(BytesOf(*keyId), record.keyId, record.keyIdLen);
    record.issuer = FormatFirstDirectoryName(value->authorityCertIssuer).release();
    if (const auto* serial = value->authorityCertSerialNumber) {
      HandOut(BytesOf(*serial), record.serial, record.serialLen);
    }
  });
}

void FreeResourse(AuthKeyIdentifier& identifier) {
  FreeAndClear(identifier.keyId, identifier.serial);
  FreeRecord(identifier.issuer);
}

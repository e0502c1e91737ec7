/*
 * Builds a version 2 CRL from the caller's record and signs it with the issuer's key. The issuer's
 * certificate supplies the issuer name, the authority key identifier and the public key by which
 * the signing key is found. The key is opened while the list is being filled, because its
 * algorithm is part of the signed content, and the same opened key then signs.
 */
#include "services/issuance/CreateCrl.h"

#include "certdata/extensions/CRLExtensions.h"
#include "certdata/names/RecordLists.h"
#include "runtime/time/Zorv_time.h"
#include "services/issuance/Issuer.h"
#include "services/issuance/IssuingKey.h"
#include "validation/RevocationReason.h"

namespace {

void FormateRevCertInfo(RevokedCertificate& revoked, const CrlEntryInfo& entry) {
  Require(entry.serial);
  Require(entry.serialLength != 0, Error::BadArgument);
  SetBytes(revoked.userCertificate, {entry.serial, entry.serialLength});
  Require(IsCrlReason(entry.reason), Error::BadArgument);
  MoveInto(revoked.revocationDate, Zorv_time::FormateTime_t(entry.revocationDate));
  // RFC 5280 5.3.1: the reason "unspecified" is left out.
  if (entry.reason != CRLReason_unspecified) {
    AppendItem(Ensure(revoked.crlEntryExtensions), CRLExtensionsClass::FormateRevokeReason(entry.reason));
  }
}

void FillEntries(TbsCertList& crl, const CrlParam& param) {
  // An empty list may come with a null pointer, but a count without entries is refused.
  Require(param.entries || param.entryCount == 0);
  for (const CrlEntryInfo& entry : CallerRecords(param.entries, param.entryCount)) {
    // The optional list is created with its first entry, so a CRL without entries leaves the field
    // out. RFC 5280 does not allow an empty one.
    FormateRevCertInfo(AppendNew(Ensure(crl.revokedCertificates)), entry);
  }
}

AsnObject<Extensions> FormateCertListExs(const CRLExtensions* wanted, const Certificate& issuer) {
  auto list = wanted ? CRLExtensionsClass::FormateExtensions(*wanted) : AsnObject<Extensions>::Create();
  // The key identifier is added whether or not the caller asked for extensions, so the list has at
  // least this one.
  AppendAuthKeyId(*list, issuer);
  return list;
}

/// Fills `crl` and opens the key that is to sign it.
IssuingKey FillTbsCertList(TbsCertList& crl, const CrlParam& param, const Certificate& issuer,
                           const wchar_t* pin) {
  Ensure(crl.version) = Version_v2;
  CopyInto(crl.issuer, issuer.tbsCertificate.subject);
  MoveInto(crl.thisUpdate, Zorv_time::FormateTime_t(param.thisUpdate));
  // A next update of zero ticks means that none was given, and the optional field stays absent.
  if (ToTicks(param.nextUpdate) != 0) MoveInto(crl.nextUpdate, Zorv_time::FormateTime_t(param.nextUpdate));
  FillEntries(crl, param);
  MoveInto(crl.crlExtensions, FormateCertListExs(param.extensions, issuer));
  IssuingKey key(issuer.tbsCertificate.subjectPublicKeyInfo, pin);
  // X.509 wants the algorithm inside the signed part to equal the one beside the signature. Both
  // come from this key, and the copy must be made before the content is encoded.
  CopyInto(crl.signature, key.Algorithm());
  return key;
}

}  // namespace

Bytes CreateCRLClass::CreateCRL(const CrlParam& param, const CertBlob& issuer) {
  const AutoLogger trace(__func__);
  // Decoding stays outside the build step and so reports a bad issuer certificate under its own
  // code.
  const auto issuerCert = DecodeIssuer(issuer);
  const auto crl = AsnObject<TbsCertList>::Create();
  const auto key = FailingWith(Error::CrlBuildFailed,
                               [&] { return FillTbsCertList(*crl, param, *issuerCert, issuer.pin); });
  return key.Sign(*crl, Error::CrlSignFailed);
}

/*
 * Issues an attribute certificate that ties a set of attributes to an existing certificate. The
 * body is filled from the parameters and the issuer's certificate, then the issuer's key is
 * opened, and the body is signed last, once it names the algorithm.
 */
#include "services/issuance/CreateAttributeCert.h"

#include "certdata/AttrCertAttributes.h"
#include "certdata/names/GeneralNameAccess.h"
#include "runtime/time/Zorv_time.h"
#include "services/issuance/Issuer.h"
#include "services/issuance/IssuingKey.h"

namespace {

void SetTime(GeneralizedTime_t& member, FILETIME time) {
  auto text = Zorv_time::ConvertFileTimeToGeneralizedTime(time);
  // A time that cannot be expressed is the caller's mistake, and has to be caught before the empty
  // result is moved in.
  Require(text, Error::BadArgument);
  MoveInto(member, std::move(text));
}

/// Everything but the signature algorithm.
AsnObject<AttributeCertificateInfo> FillAttrCertInfo(const AttrCertParam& param,
                                                     const TBSCertificate& issuer) {
  // Decoded only for its issuer and serial number, by which the holder is identified.
  const auto holder = DecodeOrFail<Certificate>({param.holderCertDer, param.holderCertLen});
  auto info = AsnObject<AttributeCertificateInfo>::Create();
  info->version = AttCertVersion_v2;
  FillIssuerSerial(Ensure(info->holder.baseCertificateID), holder->tbsCertificate);
  // Cloned because the issuer's certificate is read only and still needed for the next field.
  AppendDirectoryName(Ensure(info->issuer.issuerName), Clone(issuer.subject));
  FillIssuerSerial(Ensure(info->issuer.baseCertificateID), issuer);
  SetBytes(info->serialNumber, {param.serial, param.serialLen});
  SetTime(info->attrCertValidityPeriod.notBeforeTime, param.notBefore);
  SetTime(info->attrCertValidityPeriod.notAfterTime, param.notAfter);
  for (auto& attribute : AttrCertAttributeClass::FortameAttCertAttr(param.attributes)) {
    AppendItem(info->attributes, std::move(attribute));
  }
  return info;
}

}  // namespace

Bytes CreateAttrCertClass::CreateAttrCert(const CertBlob& issuer, const AttrCertParam& param) {
  const AutoLogger trace(__func__);
  const auto issuerCert = DecodeIssuer(issuer);
  const auto info = FillAttrCertInfo(param, issuerCert->tbsCertificate);
  IssuingKey key(issuerCert->tbsCertificate.subjectPublicKeyInfo, issuer.pin);
  // Even for RSA: existing attribute certificates carry the bare identifier.
  key.OmitAlgorithmParameters();
  // Has to follow the omission of the parameters and precede Sign, since this identifier is part
  // of the signed octets and must equal the one beside the signature.
  CopyInto(info->signature, key.Algorithm());
  return key.Sign(*info, Error::None);
}

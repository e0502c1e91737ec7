/*
 * Issues certificates from certification requests, either self-signed or signed by an issuer. Both
 * operations accept the request, let FillCertInfo fill the body and open the key, and then sign. A
 * null issuer marks the self-signed case throughout: the subject then serves as issuer name, the
 * request's own key signs, and no authority key identifier is added. The wrappers differ in the
 * errors they report and in where the PIN comes from.
 */
#include "services/issuance/CreateCert.h"

#include "certdata/CertRequest.h"
#include "certdata/extensions/CertExtensions.h"
#include "certdata/extensions/KeyCodecs.h"
#include "crypto/facade/SignedBytes.h"
#include "runtime/time/Zorv_time.h"
#include "services/issuance/CreateCertRequest.h"
#include "services/issuance/Issuer.h"
#include "services/issuance/IssuingKey.h"

namespace {

// Returns the request only if its signature was checked and holds. Otherwise it raises, with one
// error for a signature that cannot be checked and another for a false one.
AsnObject<CertificationRequest> AcceptRequest(ByteView data) {
  auto request = DecodeRequest(data);
  if (CreateCertRequestClass::CheckCertReqSignature(*request)) return request;
  // A proof of possession in an algorithm that is not checked here is not a false one.
  const Error uncheckable = UncheckableSignedBytes(request->certificationRequestInfo.subjectPKInfo,
                                                   OidText(request->signatureAlgorithm.algorithm));
  Require(uncheckable == Error::None, uncheckable);
  Fail(Error::RequestSignatureInvalid);
}

/// `issuer` is null for a self-signed certificate.
AsnObject<Extensions> FormateCertExs(const CertExtensions& wanted, const SubjectPublicKeyInfo& key,
                                     const Certificate* issuer) {
  auto list = CertExtensionClass::FormateExtensions(wanted);
  AppendItem(*list, FailingWith(Error::SubjectKeyIdBuildFailed, [&] { return FormateSubKeyId(key); }));
  if (issuer) AppendAuthKeyId(*list, *issuer);
  // The extension is added to each certificate, and its flag follows the key usage: with the
  // certificate signing bit set it says CA, without that bit or without any key usage it does not.
  const BasicConst constraints{
      .cA = wanted.keyUsage && (wanted.keyUsage->bits & ZORV_KEY_USAGE_KEY_CERT_SIGN),
      .pathLenConstraint = kNoPathLength,
      .critical = true};
  AppendItem(*list, FailingWith(Error::BasicConstraintsBuildFailed,
                                [&] { return FormateBasicConstraints(constraints); }));
  return list;
}

/// Fills `cert` from a SelfSignCertParam or a UserCertParam, and opens the key that is to sign it.
IssuingKey FillCertInfo(TBSCertificate& cert, const auto& param, const CertificationRequestInfo& request,
                        const Certificate* issuer, const wchar_t* pin) {
  // Extensions are allowed only in version 3, and this function always adds some.
  Ensure(cert.version) = Version_v3;
  SetBytes(cert.serialNumber, {param.serial, param.serialLen});
  // For a self-signed certificate the issuer and the subject are the same name from the request.
  CopyInto(cert.issuer, issuer ? issuer->tbsCertificate.subject : request.subject);
  MoveInto(cert.validity.notBefore, Zorv_time::FormateTime_t(param.notBefore));
  MoveInto(cert.validity.notAfter, Zorv_time::FormateTime_t(param.notAfter));
  CopyInto(cert.subject, request.subject);
  CopyInto(cert.subjectPublicKeyInfo, request.subjectPKInfo);
  MoveInto(cert.extensions, FormateCertExs(param.extensions, request.subjectPKInfo, issuer));
  // The key is looked for by the public key that will verify the signature: the issuer's, or for a
  // self-signed certificate the one in the request.
  IssuingKey key(issuer ? issuer->tbsCertificate.subjectPublicKeyInfo : request.subjectPKInfo, pin);
  // The algorithm is known only once the key is open, yet it belongs to the signed body, so it
  // must be set before the caller signs.
  CopyInto(cert.signature, key.Algorithm());
  return key;
}

IssuingKey FillSelfCertInfo(TBSCertificate& cert, const SelfSignCertParam& param,
                            const CertificationRequest& request) {
  return FailingWith(Error::SelfSignedBuildFailed, [&] {
    return FillCertInfo(cert, param, request.certificationRequestInfo, nullptr, param.pin);
  });
}

IssuingKey FillUserCertInfo(TBSCertificate& cert, const UserCertParam& param,
                            const CertificationRequest& request, const CertBlob& issuer) {
  // Stands outside FailingWith, so trouble with the issuer's certificate is not reported as a
  // failure to build the user's.
  const auto issuerCert = DecodeIssuer(issuer);
  return FailingWith(Error::UserCertBuildFailed, [&] {
    return FillCertInfo(cert, param, request.certificationRequestInfo, issuerCert.get(), issuer.pin);
  });
}

}  // namespace

Bytes CreateSelfSignedCertClass::CreateCert(const SelfSignCertParam& param) {
  const AutoLogger trace(__func__);
  const auto request = AcceptRequest({param.requestData, param.requestLen});
  const auto cert = AsnObject<TBSCertificate>::Create();
  // Fills `cert` as well as opening the key, so it must come before Sign, which takes the finished
  // body.
  const IssuingKey key = FillSelfCertInfo(*cert, param, *request);
  return key.Sign(*cert, Error::SelfSignedSignFailed);
}

Bytes CreateUserCertClass::CreateCert(const CertBlob& issuer, const UserCertParam& param) {
  const AutoLogger trace(__func__);
  const auto request = AcceptRequest({param.requestData, param.requestLen});
  const auto cert = AsnObject<TBSCertificate>::Create();
  const IssuingKey key = FillUserCertInfo(*cert, param, *request, issuer);
  // Signing has an error code of its own, which tells a failure here from one while the body was
  // being built.
  return key.Sign(*cert, Error::UserCertSignFailed);
}
